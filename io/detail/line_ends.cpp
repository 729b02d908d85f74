/*
 * Turns each 64 bytes of a window into one word whose bit i tells whether byte i is a CR or an LF.
 * Both public functions run the loop of find_with and differ only in the routine it is given for
 * 64 bytes; without SSE2 both use the bytewise one.
 */
#include "io/detail/line_ends.hpp"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TALIX_VECTOR_LINE_ENDS 1
#endif

namespace talix::io::detail {

namespace {

using Word = std::uint64_t;

Word ends_of_64_bytewise(const char* bytes) {
    Word bits = 0;
    for (int i = 0; i < bits_per_word; ++i) bits |= Word{bytes[i] == '\n' || bytes[i] == '\r'} << i;
    return bits;
}

#if defined(TALIX_VECTOR_LINE_ENDS)
Word ends_of_64(const char* bytes) {
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    Word bits = 0;
    for (int piece = 0; piece < 4; ++piece) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * piece));
        const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        bits |= Word{static_cast<std::uint16_t>(_mm_movemask_epi8(end))} << (16 * piece);
    }
    return bits;
}
#else
Word ends_of_64(const char* bytes) { return ends_of_64_bytewise(bytes); }
#endif

template <Word (*of_64)(const char*)>
void find_with(const char* bytes, std::int32_t n, std::span<Word> ends) {
    const std::int32_t words = line_end_words(n);
    for (std::int32_t w = 0; w < words; ++w)
        ends[static_cast<std::size_t>(w)] = of_64(bytes + w * bits_per_word);
    // With n = 70 there are two words and used is 6: the shift by 58 keeps the low 6 bits of the
    // second. A full last word is left alone.
    if (const std::int32_t used = n % bits_per_word; used != 0)
        ends[static_cast<std::size_t>(words - 1)] &= ~Word{0} >> (bits_per_word - used);
}

}  // namespace

void find_line_ends(const char* bytes, std::int32_t n, std::span<Word> ends) {
    find_with<ends_of_64>(bytes, n, ends);
}

void find_line_ends_bytewise(const char* bytes, std::int32_t n, std::span<Word> ends) {
    find_with<ends_of_64_bytewise>(bytes, n, ends);
}

}  // namespace talix::io::detail
