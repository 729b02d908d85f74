// The named-block memory pool: one static array of 16-bit words that holds a
// header, blocks known by six-character names, and a directory of the blocks
// at its end (the layout is in pool/layout.hpp). The routines keep all their
// state inside the array, so the array's bytes are the complete pool.
//
// Every argument is passed by reference. Routines that can fail report in
// their last argument, ierr, one of the status codes below.
#pragma once

#include <bit>
#include <cstdint>

#include "pool/layout.hpp"

namespace pool {

inline constexpr std::int32_t array_words = 50000;

// Zero at program start. Word k of the pool is words[k - 1].
extern std::int16_t words[array_words];

inline std::int16_t& word(std::int32_t k) { return words[k - 1]; }

// The array's image is its words as a save file holds them, each low byte
// first (pool/layout.hpp). The byte of the array that holds the image's byte
// at offset: on a big-endian machine the other byte of the same word.
inline unsigned char& image_byte(std::int32_t offset) {
    constexpr std::int32_t other_byte = std::endian::native == std::endian::little ? 0 : 1;
    return reinterpret_cast<unsigned char*>(words)[offset ^ other_byte];
}

// The array's image, for a reader such as a test: on a little-endian machine
// the array itself; elsewhere a copy made now, replaced by the next call.
Image image_of_words();

// Status codes.
namespace status {
inline constexpr std::int16_t ok = 0;
inline constexpr std::int16_t not_found = 1;  // no block of that name; for a NUL first byte: no current block
inline constexpr std::int16_t exists = 2;     // MALLOT: a block of that name exists already
inline constexpr std::int16_t no_room = 3;    // MINIT: length outside 100 .. 32768; MALLOT: does not fit,
                                              // or the pool is not initialised
inline constexpr std::int16_t bad_name = 4;   // MALLOT: first byte NUL, or a byte of 128 or above
}  // namespace status

}  // namespace pool

// Lays out an empty pool of mlen words, or leaves an initialised pool of the
// same length as it is. Writes the trace record " %MINIT-D-mlen=" with mlen
// in 7 columns to the console on every call.
void MINIT(std::int32_t& mlen, std::int16_t& ierr);

// The 32-bit value held in this word and the next, low word first.
std::int32_t MGET4(std::int16_t& word);

// Copies the 32-bit value held in src (and the word after it) into dest (and
// the word after it). Either side may be a pool word or a 32-bit variable.
void MPUT4(std::int16_t& dest, std::int16_t& src);
void MPUT4(std::int16_t& dest, std::int32_t& src);
void MPUT4(std::int32_t& dest, std::int16_t& src);

// A block name is the first six bytes at name; all six must be readable
// unless the first is NUL, which stands for the current block.

// Finds the named block and makes it the current block. ierr 0 or 1.
void MLOOK(const char* name, std::int16_t& ierr);

// MLOOK, then ibase = the current block's base (on failure: the base of the
// block that was current before, or 0). ierr 0 or 1.
void MFIND(const char* name, std::int32_t& ibase, std::int16_t& ierr);

// Creates a block of len words at the start of the free block and makes it
// the current block; a negative len takes all the room there is and is
// written back. ierr 0, 2, 3 or 4.
void MALLOT(const char* name, std::int32_t& len, std::int16_t& ierr);

// Squeezes out the entries marked for removal and their blocks. Does nothing
// while no entry is marked.
void MCOMPR();
