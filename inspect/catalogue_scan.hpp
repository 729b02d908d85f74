// What restore would do with a catalogue, as a dry run: which entries a typed
// answer reaches, what restore's open of each entry's data file meets, and the
// count a recount would give now. Data files are looked for beside the
// catalogue, where restore finds them when it runs in the catalogue's
// directory. Every file is opened read-only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "restore/catalogue_format.hpp"

namespace inspect {

// Record numbers are 16-bit, so the last entry any ndir reaches is record
// 32767 + 1; nothing behind it is read.
inline constexpr std::int32_t last_catalogue_record = 32768;

enum class DataFile : std::uint8_t {
    blank,      // no name: restore takes one from the command line or asks
    catalogue,  // the catalogue itself, which is connected already
    device,     // a device name, which direct access refuses
    missing,
    refused,  // a name that means no single file (several in other cases, a drive)
    unreadable,
    read_error,  // failed while it was being read
    present,
};

struct ScannedEntry {
    std::int32_t record = 0;
    const catalogue::Record* rec = nullptr;
    catalogue::Entry e;
    std::string_view name;  // the data file name as restore's open takes it
    bool in_dir = false, reachable = false;
    bool no_mark = false, line_end = false;
    std::int32_t duplicate_of = 0;
    DataFile data = DataFile::present;
    std::string data_error;
    std::int64_t data_size = 0;
    bool counted = false;
    std::int32_t count = 0;

    std::string_view lfname() const { return catalogue::chars_at(*rec, catalogue::entry::lfname); }
    std::int32_t first() const { return std::int32_t{e.baserec} + 1; }
    std::int32_t last() const { return e.lastrec; }
    bool empty_range() const { return last() < first(); }
    bool nwrec_valid() const;
};

struct CatalogueScan {
    std::string path;
    std::int64_t size = 0;  // the file's size, or what could be read of it
    bool header = false;
    std::int16_t ndir = 0;
    bool writable = false;
    std::span<const ScannedEntry>
        entries;  // every whole record behind the header that an entry number reaches
};

// False when the catalogue cannot be read at all, with the reason in `error`.
bool scan_catalogue(const std::string& path, CatalogueScan& scan, std::string& error);

}  // namespace inspect
