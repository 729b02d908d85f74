// Where the lines of a window of a text file end: one bit a byte, set for a
// CR or an LF, found for the whole window when it is read, 16 bytes at a
// time where the target has vectors (SSE2, which every x86-64 has) and
// eight bytes at a time in a 64-bit word elsewhere. A line is then found by
// the next bit set, not by a search of its bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

#include "io/detail/internal.hpp"
#include <talix/io/chars.hpp>

namespace talix::io::detail {

inline constexpr std::int32_t bits_per_word = 64;

// The words a window of n bytes needs.
constexpr std::int32_t line_end_words(std::int32_t n) { return (n + bits_per_word - 1) / bits_per_word; }

// Sets the bits of bytes[0, n) and clears those after them in the last
// word. `ends` holds line_end_words(n) words; `bytes` may be read up to the
// next multiple of 64 beyond n.
void find_line_ends(const char* bytes, std::int32_t n, std::span<std::uint64_t> ends);
// The same eight bytes at a time in a word: what a target without vectors does.
void find_line_ends_wordwise(const char* bytes, std::int32_t n, std::span<std::uint64_t> ends);
// The same a byte at a time, the rule as it reads, which the others are checked against.
void find_line_ends_bytewise(const char* bytes, std::int32_t n, std::span<std::uint64_t> ends);

// The same, and the window's pairs of `look` in the same pass: bit i of
// `pairs` is set where bytes[i] is look.lead and bytes[i + 1] is look.a or
// look.b, both among bytes[0, n). `pairs` holds as many words as `ends`.
// The first byte whose pair bit is set, or n when none is.
std::int32_t find_line_ends_and_pairs(const char* bytes, std::int32_t n, std::span<std::uint64_t> ends,
                                      std::span<std::uint64_t> pairs, Pairs look);
std::int32_t find_line_ends_and_pairs_wordwise(const char* bytes, std::int32_t n,
                                               std::span<std::uint64_t> ends, std::span<std::uint64_t> pairs,
                                               Pairs look);
std::int32_t find_line_ends_and_pairs_bytewise(const char* bytes, std::int32_t n,
                                               std::span<std::uint64_t> ends, std::span<std::uint64_t> pairs,
                                               Pairs look);

// The first byte at or after `from` whose bit is set, or n when none is
// (0 <= from <= n).
[[gnu::always_inline]] inline std::int32_t next_line_end(std::span<const std::uint64_t> ends,
                                                         std::int32_t from, std::int32_t n) {
    // Unsigned, so that the divisions are shifts.
    constexpr auto word_bits = static_cast<std::uint32_t>(bits_per_word);
    const auto at = static_cast<std::uint32_t>(from);
    const auto words = (static_cast<std::uint32_t>(n) + word_bits - 1) / word_bits;
    std::uint32_t word = at / word_bits;
    if (word >= words) return n;
    std::uint64_t bits = ends[word] & (~std::uint64_t{0} << (at % word_bits));
    while (bits == 0) {
        if (++word == words) return n;
        bits = ends[word];
    }
    return static_cast<std::int32_t>(word * word_bits + static_cast<std::uint32_t>(std::countr_zero(bits)));
}

// Sets the bit of byte n, past those found for bytes[0, n): the word that
// holds it is the last one found or the one after (which `ends` must hold).
inline void mark_past(std::span<std::uint64_t> ends, std::int32_t n) {
    constexpr auto word_bits = static_cast<std::uint32_t>(bits_per_word);
    const auto at = static_cast<std::uint32_t>(n);
    std::uint64_t& word = ends[at / word_bits];
    if (at % word_bits == 0) word = 0;
    word |= std::uint64_t{1} << (at % word_bits);
}

// The first byte at or after `from` whose bit is set, where a bit is known
// set there or after it (mark_past): the search needs no bound.
[[gnu::always_inline]] inline std::int32_t next_marked(std::span<const std::uint64_t> ends,
                                                       std::int32_t from) {
    constexpr auto word_bits = static_cast<std::uint32_t>(bits_per_word);
    const auto at = static_cast<std::uint32_t>(from);
    std::uint32_t word = at / word_bits;
    std::uint64_t bits = ends[word] & (~std::uint64_t{0} << (at % word_bits));
    while (bits == 0) bits = ends[++word];
    return static_cast<std::int32_t>(word * word_bits + static_cast<std::uint32_t>(std::countr_zero(bits)));
}

}  // namespace talix::io::detail
