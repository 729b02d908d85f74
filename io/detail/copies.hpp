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
    // A length known at the call becomes straight moves.
#pragma GCC unroll 16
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

// The longest variable done so, which bounds the table of masks below.
inline constexpr std::size_t padded_copy_limit = 255;

#if defined(TALIX_VECTORS)
// Which bytes of a block are kept: byte i of the 16 from kept_from(kept) + at
// is 0xFF when column at + i lies before `kept`, else 0.
inline constexpr auto kept_masks = [] {
    std::array<std::uint8_t, 2 * (padded_copy_limit + 1)> masks{};
    for (std::size_t i = 0; i <= padded_copy_limit; ++i) masks[i] = 0xFF;
    return masks;
}();
[[gnu::always_inline]] inline const std::uint8_t* kept_from(std::size_t kept) {
    return kept_masks.data() + (padded_copy_limit + 1) - kept;
}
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
        const __m128i blanks = _mm_set1_epi8(' ');
        const std::uint8_t* masks = kept_from(kept);
        auto one_block = [&](std::size_t at) {
            const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + at));
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            // The byte where it is kept, the blank where not.
            const __m128i chosen = _mm_xor_si128(blanks, _mm_and_si128(_mm_xor_si128(bytes, blanks), keep));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), chosen);
        };
#pragma GCC unroll 16
        for (std::size_t at = 0; at + block < n; at += block) one_block(at);
        // The last 16 overlap those before them: the same bytes again.
        one_block(n - block);
        return;
    }
#endif
    padded_copy_bytewise(to, from, kept, n);
}

}  // namespace talix::io::detail
