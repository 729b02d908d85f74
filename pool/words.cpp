// The pool array and its 32-bit quantities.
#include <cstring>

#include "pool/pool.hpp"

namespace pool {
std::int16_t words[array_words];
}

// A 32-bit quantity spans two words, low word first; with little-endian words
// its four bytes then run from least to most significant, which is also the
// byte order of a 32-bit variable, so every copy is four bytes as they lie.

std::int32_t MGET4(std::int16_t& word) {
    std::int32_t v;
    std::memcpy(&v, &word, sizeof v);
    return v;
}

void MPUT4(std::int16_t& dest, std::int16_t& src) { std::memmove(&dest, &src, 4); }
void MPUT4(std::int16_t& dest, std::int32_t& src) { std::memcpy(&dest, &src, 4); }
void MPUT4(std::int32_t& dest, std::int16_t& src) { std::memcpy(&dest, &src, 4); }
