/*
 * Reads a catalogue into memory and works out, without writing, what restore would meet in it.
 * scan_catalogue loads the records and decodes each into a row, find_reachable marks the rows a
 * typed name can select, and recount_all opens the data files and counts their flagged records.
 * The rows, the raw records and the work arrays are static and shared by these steps. The result's
 * entries are a view of the rows, so the next scan overwrites those of the one before.
 */
#include "inspect/catalogue_scan.hpp"

#include <algorithm>

#include "inspect/read_only_file.hpp"
#include <talix/io/io.hpp>
#include <talix/io/system_files.hpp>
#include <talix/io/words.hpp>

namespace io = talix::io;

namespace inspect {

namespace {

using catalogue::record_length;

// One less than the records held, as the first record is the header.
constexpr std::int32_t max_rows = last_catalogue_record - 1;
constexpr std::int32_t max_data_record = 32767;

// Data-file records of this length or more are not read whole: only their
// first word is fetched, which is all that decides a flag.
constexpr std::int64_t read_whole_below = 8192;
constexpr std::int64_t chunk_bytes = 65536;

// The file's bytes are read straight into the array, so a record in memory must have no padding.
static_assert(sizeof(catalogue::Record) == record_length);
catalogue::Record catalogue_records[last_catalogue_record];
char chunk[chunk_bytes];
// Running totals: the flagged records from a to b are entry b less entry a - 1, so one pass serves
// every range. Entry 0 is the zero that a range starting at record 1 subtracts.
std::int32_t flagged_before[max_data_record + 1];  // flagged records among records 1 .. r

ScannedEntry rows[max_rows];
// Row numbers to be sorted in place of the rows. find_reachable and recount_all each fill it anew.
std::int32_t order[max_rows];

struct Scanning {
    std::string dir;
    ReadOnlyFile file;
    std::int32_t rows = 0;
};

// Which entries a typed answer can reach: restore's search key is five typed
// characters and the mark, and the first entry with that name wins.
void find_reachable(const Scanning& c) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < c.rows; ++i) {
        ScannedEntry& r = rows[i];
        if (!r.in_dir) continue;
        const std::string_view name = r.lfname();
        r.no_mark = name[5] != catalogue::name_mark;
        r.line_end = name.substr(0, 5).find_first_of("\r\n") != std::string_view::npos;
        // Names that cannot be typed stay out of the comparison, so they never make a later entry
        // a duplicate.
        if (!r.no_mark && !r.line_end) order[n++] = i;
    }
    // The sort must be stable: equal names then keep catalogue order, and the first of a run is
    // the one restore finds.
    std::stable_sort(order, order + n,
                     [](std::int32_t a, std::int32_t b) { return rows[a].lfname() < rows[b].lfname(); });
    // Position in order of the first row of the current name. If records 2, 5 and 7 share a name,
    // 5 and 7 get duplicate_of 2.
    std::int32_t run = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        if (k > 0 && rows[order[k]].lfname() == rows[order[run]].lfname())
            rows[order[k]].duplicate_of = rows[order[run]].record;
        else
            run = k;
    }
    for (std::int32_t i = 0; i < c.rows; ++i) {
        ScannedEntry& r = rows[i];
        r.reachable = r.in_dir && !r.no_mark && !r.line_end && r.duplicate_of == 0;
    }
}

// One pass over the first words of records 1 .. records of length `length`.
bool count_flags(const ReadOnlyFile& f, std::int64_t length, std::int32_t records) {
    flagged_before[0] = 0;
    auto flag_at = [](const char* p) { return catalogue::flagged(io::load_word(p)); };
    if (length >= read_whole_below) {
        for (std::int32_t r = 1; r <= records; ++r) {
            // The flag is in the first word, so two bytes a record are enough.
            char w[2];
            if (read_at(f, (r - 1) * length, w, 2) != 2) return false;
            flagged_before[r] = flagged_before[r - 1] + (flag_at(w) ? 1 : 0);
        }
        return true;
    }
    // Sequential reads in chunks of an even size: a record's first word, at
    // an even offset, never straddles two chunks.
    const std::int64_t end = records * length;
    // pos is the file offset of the chunk, next that of record r's first word. With records of 100
    // bytes, the first chunk of 65536 covers the first words of records 1 to 656; record 657
    // starts at 65600, byte 64 of the second chunk.
    std::int64_t pos = 0, next = 0;
    std::int32_t r = 1;
    while (r <= records) {
        const std::int64_t got = read_at(f, pos, chunk, std::min(chunk_bytes, end - pos));
        // Zero bytes before the last record means the file is shorter than when it was opened;
        // without this test the loop would not end.
        if (got <= 0) return false;
        while (r <= records && next + 2 <= pos + got) {
            flagged_before[r] = flagged_before[r - 1] + (flag_at(chunk + (next - pos)) ? 1 : 0);
            ++r;
            next += length;
        }
        pos += got;
    }
    return true;
}

// The recount of every entry as a dry run: each data file is opened once and
// read once for each record length its entries give it (normally one).
void recount_all(const Scanning& c) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < c.rows; ++i) {
        ScannedEntry& r = rows[i];
        r.name = io::file_name(catalogue::chars_at(*r.rec, catalogue::entry::dfname));
        if (r.name.empty())
            r.data = DataFile::blank;
        else if (io::same_file_name(r.name, catalogue::file_name))
            r.data = DataFile::catalogue;
        else if (io::is_device_name(r.name))
            r.data = DataFile::device;
        else
            order[n++] = i;
    }
    // Brings the entries of one file together and, among them, those of one record length, which
    // the nested loops below rely on.
    std::sort(order, order + n, [](std::int32_t a, std::int32_t b) {
        if (rows[a].name != rows[b].name) return rows[a].name < rows[b].name;
        return rows[a].e.nwrec < rows[b].e.nwrec;
    });
    for (std::int32_t g = 0; g < n;) {
        std::int32_t end = g;
        while (end < n && rows[order[end]].name == rows[order[g]].name) ++end;
        ReadOnlyFile f;
        std::string error;
        // One state for all entries of the name. The device and inode test finds the catalogue
        // when the entry reaches it under another name.
        DataFile state = DataFile::present;
        if (!open_named(rows[order[g]].name, c.dir, f, error))
            state = f.name_refused ? DataFile::refused : f.missing ? DataFile::missing : DataFile::unreadable;
        else if (f.device == c.file.device && f.inode == c.file.inode)
            state = DataFile::catalogue;
        for (std::int32_t k = g; k < end;) {
            std::int32_t same_length = k;
            while (same_length < end && rows[order[same_length]].e.nwrec == rows[order[k]].e.nwrec)
                ++same_length;
            // The highest record wanted by the entries that lie wholly inside the file; a single
            // pass up to it counts them all. It stays 0 when there is nothing to read.
            std::int32_t needed = 0;
            const std::int64_t length = catalogue::data_record_length(rows[order[k]].e.nwrec);
            for (std::int32_t j = k; j < same_length; ++j) {
                ScannedEntry& r = rows[order[j]];
                r.data = state;
                r.data_error = error;
                r.data_size = f.size;
                if (state != DataFile::present || !r.nwrec_valid()) continue;
                // With baserec 10 and lastrec 10 the range would be 11 to 10: the count is a known
                // 0, wherever the file ends.
                if (r.empty_range()) {
                    r.counted = true;
                    continue;
                }
                // length is 64 bits wide, so the product cannot overflow. A range outside the file
                // leaves counted false.
                if (r.first() >= 1 && r.last() * length <= f.size) needed = std::max(needed, r.last());
            }
            if (needed > 0) {
                const bool read = count_flags(f, length, needed);
                for (std::int32_t j = k; j < same_length; ++j) {
                    ScannedEntry& r = rows[order[j]];
                    if (r.data != DataFile::present || !r.nwrec_valid() || r.empty_range()) continue;
                    if (!read) {
                        // Marks the other entries of this length too, as the totals are
                        // incomplete; another length of the same file gets its own pass.
                        r.data = DataFile::read_error;
                    } else if (r.first() >= 1 && r.last() <= needed && r.last() * length <= f.size) {
                        r.counted = true;
                        // For baserec 10 and lastrec 14 this is the total at 14 less the total at
                        // 10: records 11 to 14. The test for first() >= 1 keeps the lower index
                        // from going negative.
                        r.count = flagged_before[r.last()] - flagged_before[r.first() - 1];
                    }
                }
            }
            k = same_length;
        }
        close_file(f);
        g = end;
    }
}

}  // namespace

bool ScannedEntry::nwrec_valid() const {
    const std::int32_t l = catalogue::data_record_length(e.nwrec);
    return l >= 1 && l <= io::max_record_length;
}

// A file too short for the header still gives true, with header false and no entries.
bool scan_catalogue(const std::string& path, CatalogueScan& scan, std::string& error) {
    Scanning c;
    scan = CatalogueScan{};
    scan.path = path;
    if (!open_given(path, c.file, error)) return false;
    const std::size_t slash = c.file.path.rfind('/');
    // Keeps the slash of the root: "/X" gives "/", "a/b/X" gives "a/b". Without a slash dir stays
    // empty.
    if (slash != std::string::npos) c.dir = c.file.path.substr(0, slash == 0 ? 1 : slash);

    const std::int64_t want = std::min<std::int64_t>(c.file.size, sizeof catalogue_records);
    const std::int64_t got = read_at(c.file, 0, catalogue_records, want);
    if (got < 0) {
        close_file(c.file);
        error = "read error";
        return false;
    }
    // After a short read the size is what was read; otherwise it is the whole file's, even beyond
    // the records held here.
    scan.size = got < want ? got : c.file.size;
    scan.header = got >= record_length;
    if (scan.header) {
        scan.ndir = catalogue::decode_ndir(catalogue_records[0]);
        // The division drops an incomplete last record, and the 1 is the header.
        c.rows = static_cast<std::int32_t>(got / record_length) - 1;
        for (std::int32_t i = 0; i < c.rows; ++i) {
            ScannedEntry& r = rows[i];
            // The rows outlive a scan, so old results must go: find_reachable takes a duplicate_of
            // other than 0 as set.
            r = ScannedEntry{};
            r.record = catalogue::first_entry_record + i;
            r.rec = &catalogue_records[i + 1];
            r.e = catalogue::decode_entry(*r.rec);
            // The header is record 1, so ndir 3 takes in records up to 4.
            r.in_dir = r.record <= std::int32_t{scan.ndir} + 1;
        }
        find_reachable(c);
        recount_all(c);
        scan.writable = io::is_writable(c.file.path.c_str());
        scan.entries = {rows, static_cast<std::size_t>(c.rows)};
    }
    close_file(c.file);
    return true;
}

}  // namespace inspect
