// The values of a statement: 16-bit and 32-bit integers and fixed-length
// character values (or raw bytes, for unformatted records).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <talix/io/chars.hpp>
#include <talix/io/language.hpp>

namespace talix::io {

enum class Kind : std::uint8_t { int16, int32, chars };

// A value given to a write.
struct Out {
    Kind kind;
    std::int32_t number = 0;
    std::string_view text{};

    Out(std::int16_t v) : kind(Kind::int16), number(v) {}
    Out(std::int32_t v) : kind(Kind::int32), number(v) {}
    Out(std::string_view s) : kind(Kind::chars), text(s) {}
    Out(const char* s) : Out(std::string_view(s)) {}
    template <std::size_t N>
    Out(const Chars<N>& s) : Out(s.view()) {}
};

// A variable given to a read.
struct In {
    Kind kind;
    void* where;
    std::int32_t length;  // characters, for Kind::chars

    In(std::int16_t& v) : kind(Kind::int16), where(&v), length(2) {}
    In(std::int32_t& v) : kind(Kind::int32), where(&v), length(4) {}
    In(std::span<char> s) : kind(Kind::chars), where(s.data()), length(static_cast<std::int32_t>(s.size())) {}
    template <std::size_t N>
    In(Chars<N>& s) : In(s.span()) {}
};

// Raw memory taken as a character value of n bytes, for unformatted records
// (the pool words of a save file, the 40 bytes of a catalogue entry).
inline Out bytes_of(const void* p, std::size_t n) {
    return Out(std::string_view(static_cast<const char*>(p), n));
}
inline In bytes_into(void* p, std::size_t n) { return In(std::span<char>(static_cast<char*>(p), n)); }

}  // namespace talix::io
