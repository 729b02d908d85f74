// The parameter file "TALIX.PAR": line 2 holds the directory put before the
// save file's name, line 9 the parameter record. Lines 1, 3 to 8 and 10 on
// are not read.
#pragma once

#include <cstdint>

#include <talix/io/io.hpp>

namespace io = talix::io;

namespace memtes {

inline constexpr io::Unit parameter_unit{99};
inline constexpr const char* parameter_file = "TALIX.PAR";

struct Parameters {
    io::Chars<1> letters[6];  // read, not used
    io::Chars<14> sname;      // name of the save file
    std::int16_t iunit = 0;   // unit the save file is opened on
    io::Chars<4> code;        // read from 3 columns, not used
    std::int16_t nrec = 0;    // records in the save file
    std::int16_t nword = 0;   // pool words per record
};

// Lines 1 to 3: line 1 skipped, columns 9 to 38 of line 2, line 3 skipped.
inline constexpr auto dpath_lines =
    io::layout(io::record_break, io::skip(8), io::chars(30), io::record_break);

// Lines 4 to 9: lines 4 to 8 skipped, then the columns of line 9. Blanks in
// the integer fields are ignored, the unit's default.
inline constexpr auto parameter_lines = io::layout(
    io::record_break, io::record_break, io::record_break, io::record_break, io::record_break, io::skip(1),
    io::repeat(6, io::chars(1)), io::skip(1), io::chars(14), io::skip(1), io::chars(3), io::skip(1),
    io::integer(3), io::skip(1), io::integer(5), io::skip(1), io::integer(5));

void read_parameter_record(Parameters& p);

// Whether a pool of mlen = nrec * nword words can be laid out and saved as
// nrec records of nword words. If not, says why on the console.
bool parameters_usable(const Parameters& p, std::int32_t mlen);

}  // namespace memtes
