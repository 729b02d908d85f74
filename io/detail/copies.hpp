// The fast paths' copies, inlined at the call: where the length is known
// there, each is a few moves of fixed length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/detail/internal.hpp"
#include "io/detail/vectors.hpp"

namespace talix::io::detail {

// n bytes copied 16 at a time, the last 16 overlapping those before them,
// in place of a library copy of unknown length or the string instruction a
// compiler may choose for one (BM_ConsoleRecordWrite in bench/io_micro.cpp
// and the pages workload of bench/run.sh measure a line's copies).
[[gnu::always_inline]] inline void copy_bytes(char* to, const char* from, std::size_t n) {
    constexpr std::size_t block = 16;
    if (n < block) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        return;
    }
    for (std::size_t i = 0; i + block < n; i += block) std::memcpy(to + i, from + i, block);
    std::memcpy(to + n - block, from + n - block, block);
}

[[gnu::always_inline]] inline void fill_blanks(char* to, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) to[i] = ' ';
}

// A character variable filled in one pass from a line in the buffer: the
// bytes before the line's end, blanks from there on. It reads the whole
// variable's length from the buffer, past the line's end, and chooses each
// byte by its column, 16 at a time in the vector form, with no branch on
// the line's length: lines of every length follow one another, and a branch
// on it is mispredicted often.

// The longest variable done so: its columns are numbered in one byte.
inline constexpr std::size_t padded_copy_limit = 255;

#if defined(TALIX_VECTORS)
inline constexpr auto column_numbers = [] {
    std::array<std::uint8_t, padded_copy_limit + 1> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<std::uint8_t>(i);
    return numbers;
}();
#endif

// The same a byte at a time: what a target without vectors does.
inline void padded_copy_bytewise(char* to, const char* from, std::size_t kept, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) to[i] = i < kept ? from[i] : ' ';
}

// to[0, n) = from[0, kept) and blanks; from[0, n) may be read whatever
// `kept` is (kept <= n <= padded_copy_limit).
[[gnu::always_inline]] inline void padded_copy(char* to, const char* from, std::size_t kept, std::size_t n) {
#if defined(TALIX_VECTORS)
    constexpr std::size_t block = 16;
    if (n >= block) {
        const __m128i end = _mm_set1_epi8(static_cast<char>(kept)), blanks = _mm_set1_epi8(' ');
        auto one_block = [&](std::size_t at) {
            const __m128i columns =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(column_numbers.data() + at));
            // At or past the end: max(column, end) is the column itself.
            const __m128i past = _mm_cmpeq_epi8(_mm_max_epu8(columns, end), columns);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            const __m128i chosen = _mm_or_si128(_mm_andnot_si128(past, bytes), _mm_and_si128(past, blanks));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), chosen);
        };
        for (std::size_t at = 0; at + block < n; at += block) one_block(at);
        // The last 16 overlap those before them: the same bytes again.
        one_block(n - block);
        return;
    }
#endif
    padded_copy_bytewise(to, from, kept, n);
}

}  // namespace talix::io::detail
