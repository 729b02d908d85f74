// Numbers as the package's files hold them: a word is 16 bits, two's
// complement, low byte first; a 32-bit number is two words, low word first.
// Functions on raw bytes only, no I/O, so that every format read by its bytes
// (the catalogue, the pool image, an unformatted record) decodes them alike.
#pragma once

#include <cstdint>

#include <talix/io/language.hpp>

namespace talix::io {

constexpr std::int16_t word_of(std::uint8_t low, std::uint8_t high) {
    return static_cast<std::int16_t>(low | high << 8);
}

constexpr std::int16_t load_word(const char* from) {
    return word_of(static_cast<std::uint8_t>(from[0]), static_cast<std::uint8_t>(from[1]));
}

constexpr void store_word(std::int16_t value, char* to) {
    const auto v = static_cast<std::uint16_t>(value);
    to[0] = static_cast<char>(v & 0xFF);
    to[1] = static_cast<char>(v >> 8);
}

constexpr std::int32_t quad_of(std::int16_t low, std::int16_t high) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16 |
                                     static_cast<std::uint16_t>(low));
}

}  // namespace talix::io
