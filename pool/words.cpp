// The pool array and its 32-bit quantities.
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "pool/pool.hpp"

namespace pool {
std::int16_t words[array_words];

// The little-endian result is a view, so later pool writes show through it.
Image image_of_words() {
    if constexpr (std::endian::native == std::endian::little) {
        return {std::as_bytes(std::span(words))};
    } else {
        // Static, so the returned view stays valid after the call.
        static std::array<std::byte, sizeof words> copy;
        for (std::size_t at = 0; at < copy.size(); ++at)
            copy[at] = static_cast<std::byte>(image_byte(static_cast<std::int32_t>(at)));
        return {copy};
    }
}
}  // namespace pool

// A 32-bit quantity spans two words, low word first, on every machine.

namespace {
// Works on the value, not its memory, so byte order plays no part: -70000 is 0xFFFEEE90 and gives
// the words 0xEE90 and 0xFFFE.
std::int16_t low_word(std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(v) & 0xFFFF);
}
std::int16_t high_word(std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(v) >> 16);
}
}  // namespace

std::int32_t MGET4(std::int16_t& word) { return io::quad_of(word, (&word)[1]); }

// Both sides are already in pool order, and memmove allows them to overlap by a word.
void MPUT4(std::int16_t& dest, std::int16_t& src) { std::memmove(&dest, &src, 2 * sizeof dest); }
void MPUT4(std::int16_t& dest, std::int32_t& src) {
    (&dest)[0] = low_word(src);
    (&dest)[1] = high_word(src);
}
void MPUT4(std::int32_t& dest, std::int16_t& src) { dest = MGET4(src); }
