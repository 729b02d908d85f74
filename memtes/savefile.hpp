// The pool's file routines: a unit connected to a file of fixed-length raw
// records, and pool words written into it record by record. Like the pool
// routines they take every argument by reference and report in ierr.
#pragma once

#include <cstdint>
#include <string_view>

#include <talix/io/chars.hpp>

namespace io = talix::io;

// Put before every file name that MOPEN opens, all 30 columns of it. The
// program sets it before its first MOPEN.
extern io::Chars<30> dpath;

namespace savefile {
inline constexpr std::int16_t not_opened = 12;
inline constexpr std::int16_t nothing_to_write = 13;

// dpath, then fname up to its first blank (20 characters at most).
io::Chars<50> composed_name(std::string_view fname);
}  // namespace savefile

// Connects unit iunit to the file named by dpath and fname for direct access,
// records of 2 * nword bytes, with the open status stat ("NEW", "OLD", ...).
// ierr 0, or 12 after any error of the open (the unit is then unconnected).
void MOPEN(std::string_view fname, std::int16_t& iunit, std::string_view stat, std::int16_t& nword,
           std::int16_t& ierr);

// Writes the nword pool words from buf on as record irec of unit iunit; a
// shorter record is completed with zero bytes. ierr 0, or 13 for nword below
// 1. A failing write ends the program.
void MWRITE(std::int16_t& iunit, std::int16_t& irec, std::int16_t& buf, std::int16_t& nword,
            std::int16_t& ierr);

// Closes unit iunit and keeps its file; an unconnected unit is left alone.
// ierr is always 0.
void MCLOSE(std::int16_t& iunit, std::int16_t& ierr);
