// The operations on the catalogue and its data files: open the catalogue and
// read its header, find an entry by name, recount a logical file's flagged
// records and rewrite its entry. None of them handles an I/O failure: a
// failure ends the program through the layer's error termination.
#pragma once

#include <cstdint>

#include "restore/catalogue_format.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace catalogue {

inline constexpr io::Unit catalogue_unit{11};  // connected until the program ends
inline constexpr io::Unit data_unit{12};       // connected only during a recount

// A catalogue entry found by a search: its record number and its 40 bytes.
struct Found {
    std::int32_t number = 0;
    Record record{};
};

// Connects unit 11 to the catalogue and reads record 1, the header, into header.
void open_and_read_header(Record& header);

// Searches the entries 2 .. ndir + 1 of the catalogue for the first whose name
// equals key byte for byte. Every search reads the entries afresh.
bool find_entry(const Record& header, const io::Chars<6>& key, Found& found);

// Counts the flagged records of the found entry's logical file and writes
// the entry back with the new count.
void recount(Found& found);

}  // namespace catalogue
