#include "io/detail/line_ends.hpp"

#include <bit>
#include <cstring>

#include "io/detail/vectors.hpp"

namespace talix::io::detail {

namespace {

using Word = std::uint64_t;

Word ends_of_64_bytewise(const char* bytes) {
    Word bits = 0;
    for (int i = 0; i < bits_per_word; ++i) bits |= Word{bytes[i] == '\n' || bytes[i] == '\r'} << i;
    return bits;
}

// Eight bytes in a word, byte i in bits 8i .. 8i + 7 on every machine.
Word eight_bytes(const char* bytes) {
    Word w;
    std::memcpy(&w, bytes, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = (w & 0x00000000FFFFFFFF) << 32 | (w & 0xFFFFFFFF00000000) >> 32;
        w = (w & 0x0000FFFF0000FFFF) << 16 | (w & 0xFFFF0000FFFF0000) >> 16;
        w = (w & 0x00FF00FF00FF00FF) << 8 | (w & 0xFF00FF00FF00FF00) >> 8;
    }
    return w;
}

constexpr Word each_byte(std::uint8_t b) { return 0x0101010101010101 * b; }

// The high bit of each byte of w that is zero, and no other bit: the low
// seven bits of a byte plus 0x7F carry into its high bit unless they are all
// zero, and never into the next byte.
constexpr Word zero_bytes(Word w) {
    constexpr Word low_seven = each_byte(0x7F);
    return ~(((w & low_seven) + low_seven) | w | low_seven);
}

// The eight bytes' line ends as bits 0 .. 7: each high bit moved to the bit
// of its byte by one multiplication (the products' bits never meet).
Word ends_of_8(const char* bytes) {
    const Word w = eight_bytes(bytes);
    const Word ends = zero_bytes(w ^ each_byte('\n')) | zero_bytes(w ^ each_byte('\r'));
    return ((ends >> 7) * 0x0102040810204080) >> 56;
}

Word ends_of_64_wordwise(const char* bytes) {
    Word bits = 0;
    for (int step = 0; step < bits_per_word / 8; ++step) bits |= ends_of_8(bytes + 8 * step) << (8 * step);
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
Word ends_of_64(const char* bytes) { return ends_of_64_wordwise(bytes); }
#endif

template <Word (*of_64)(const char*)>
void find_with(const char* bytes, std::int32_t n, std::span<Word> ends) {
    const std::int32_t words = line_end_words(n);
    for (std::int32_t w = 0; w < words; ++w)
        ends[static_cast<std::size_t>(w)] = of_64(bytes + w * bits_per_word);
    if (const std::int32_t used = n % bits_per_word; used != 0)
        ends[static_cast<std::size_t>(words - 1)] &= ~Word{0} >> (bits_per_word - used);
}

}  // namespace

void find_line_ends(const char* bytes, std::int32_t n, std::span<Word> ends) {
    find_with<ends_of_64>(bytes, n, ends);
}

void find_line_ends_wordwise(const char* bytes, std::int32_t n, std::span<Word> ends) {
    find_with<ends_of_64_wordwise>(bytes, n, ends);
}

void find_line_ends_bytewise(const char* bytes, std::int32_t n, std::span<Word> ends) {
    find_with<ends_of_64_bytewise>(bytes, n, ends);
}

}  // namespace talix::io::detail
