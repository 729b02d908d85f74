// The byte layout of the catalogue "TALIX.DRC" and of its data files: where
// each field lies in a 40-byte catalogue record, and how a record's bytes turn
// into field values and back. Nothing here does any I/O, so every program that
// looks at a catalogue takes the layout from this one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <talix/io/chars.hpp>

namespace io = talix::io;

namespace catalogue {

inline constexpr std::string_view file_name = "TALIX.DRC";
inline constexpr std::int32_t record_length = 40;  // bytes, header and entries alike
inline constexpr std::int32_t header_record = 1;
inline constexpr std::int32_t first_entry_record = 2;

// The mark in the sixth place of every logical file name that can be found.
inline constexpr char name_mark = '%';

// A field of a catalogue record: its byte offset and its size in bytes.
struct Field {
    std::size_t offset;
    std::size_t size;
};

// Record 1, the header. Its other bytes belong to whoever made the catalogue.
namespace header {
inline constexpr Field ndir{22, 2};  // number of entries
}  // namespace header

// Records 2 to ndir + 1, one entry per logical file.
namespace entry {
inline constexpr Field lfname{0, 6};    // five characters, blank-padded, then the name mark
inline constexpr Field dfname{6, 16};   // data file name, blank-padded
inline constexpr Field lastrec{22, 2};  // the last data-file record of the logical file
inline constexpr Field nwrec{24, 2};    // data-file record length in 16-bit words
inline constexpr Field nflag{26, 2};    // flagged records of the logical file
inline constexpr Field baserec{28, 2};  // the logical file's records start at baserec + 1
inline constexpr Field kept{30, 10};    // not ours: carried through a rewrite unchanged
}  // namespace entry

// A data-file record whose first word holds this value is flagged.
inline constexpr std::int16_t flag_word = -1;
constexpr bool flagged(std::int16_t first_word) { return first_word == flag_word; }

// One catalogue record exactly as it lies on the file. A rewrite writes these
// bytes back, so whatever this system does not interpret survives it.
struct Record {
    char bytes[record_length];
};

// The fields of an entry as values.
struct Entry {
    io::Chars<6> lfname;
    io::Chars<16> dfname;
    std::int16_t lastrec = 0;
    std::int16_t nwrec = 0;
    std::int16_t nflag = 0;
    std::int16_t baserec = 0;
};

// 16-bit fields are two's complement, low byte first.
std::int16_t word_at(const Record& r, Field f);
void put_word(Record& r, Field f, std::int16_t value);

// Character fields are taken as bytes, no conversion; a value put into one is
// cut or padded with blanks to the field's size.
std::string_view chars_at(const Record& r, Field f);
void put_chars(Record& r, Field f, std::string_view value);

std::int16_t decode_ndir(const Record& header_record);
void encode_ndir(std::int16_t ndir, Record& header_record);

// encode_entry sets the fields of Entry and leaves the kept bytes as they are.
Entry decode_entry(const Record& r);
void encode_entry(const Entry& e, Record& r);

// The byte length of a data-file record of nwrec words.
constexpr std::int32_t data_record_length(std::int16_t nwrec) { return 2 * std::int32_t{nwrec}; }

}  // namespace catalogue
