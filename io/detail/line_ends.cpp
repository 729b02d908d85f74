#include "io/detail/line_ends.hpp"

#include <algorithm>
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

constexpr Word each_byte(std::uint8_t b) { return Word{0x0101010101010101} * b; }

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

// The pairs of a word's 64 bytes, each with the byte after it: that of
// the last is the next word's first, so the window's last word is done
// byte by byte, within the window.
Word pairs_of_64_bytewise(const char* bytes, std::int32_t n, Pairs look) {
    Word bits = 0;
    for (std::int32_t i = 0; i < bits_per_word && i + 1 < n; ++i)
        bits |= Word{bytes[i] == look.lead && (bytes[i + 1] == look.a || bytes[i + 1] == look.b)} << i;
    return bits;
}

Word pairs_of_8(const char* bytes, Pairs look) {
    const Word here = eight_bytes(bytes), next = eight_bytes(bytes + 1);
    const Word pairs = zero_bytes(here ^ each_byte(static_cast<std::uint8_t>(look.lead))) &
                       (zero_bytes(next ^ each_byte(static_cast<std::uint8_t>(look.a))) |
                        zero_bytes(next ^ each_byte(static_cast<std::uint8_t>(look.b))));
    return ((pairs >> 7) * 0x0102040810204080) >> 56;
}

// The high bit of each byte of w that is zero, and perhaps of some bytes
// above one (where the subtraction borrows), never of none: enough to tell
// that eight bytes hold no pair.
constexpr Word some_zero_bytes(Word w) { return (w - each_byte(1)) & ~w & each_byte(0x80); }

// Most words hold no pair: they are told apart first, more cheaply than
// the pairs are found.
Word pairs_of_64_wordwise(const char* bytes, Pairs look) {
    const Word lead = each_byte(static_cast<std::uint8_t>(look.lead)),
               a = each_byte(static_cast<std::uint8_t>(look.a)),
               b = each_byte(static_cast<std::uint8_t>(look.b));
    Word maybe = 0;
    for (int step = 0; step < bits_per_word / 8; ++step) {
        const Word here = eight_bytes(bytes + 8 * step), next = eight_bytes(bytes + 8 * step + 1);
        maybe |= some_zero_bytes(here ^ lead) & (some_zero_bytes(next ^ a) | some_zero_bytes(next ^ b));
    }
    if (maybe == 0) return 0;
    Word bits = 0;
    for (int step = 0; step < bits_per_word / 8; ++step)
        bits |= pairs_of_8(bytes + 8 * step, look) << (8 * step);
    return bits;
}

// The bits of bytes[n, ...) of the last word are cleared.
void clear_past(std::int32_t n, std::span<Word> bits) {
    if (const std::int32_t used = n % bits_per_word; used != 0)
        bits[static_cast<std::size_t>(line_end_words(n) - 1)] &= ~Word{0} >> (bits_per_word - used);
}

template <Word (*of_64)(const char*)>
void find_with(const char* bytes, std::int32_t n, std::span<Word> ends) {
    const std::int32_t words = line_end_words(n);
    for (std::int32_t w = 0; w < words; ++w)
        ends[static_cast<std::size_t>(w)] = of_64(bytes + w * bits_per_word);
    clear_past(n, ends);
}

// The first pair's byte among words [from, ...), or n.
std::int32_t first_pair(std::span<const Word> pairs, std::int32_t from, std::int32_t n) {
    return next_line_end(pairs, from * bits_per_word < n ? from * bits_per_word : n, n);
}

template <Word (*ends_of)(const char*), Word (*pairs_of)(const char*, Pairs)>
std::int32_t find_with_pairs(const char* bytes, std::int32_t n, std::span<Word> ends, std::span<Word> pairs,
                             Pairs look) {
    const std::int32_t words = line_end_words(n);
    for (std::int32_t w = 0; w < words; ++w) {
        const char* word = bytes + w * bits_per_word;
        const auto i = static_cast<std::size_t>(w);
        ends[i] = ends_of(word);
        pairs[i] =
            w + 1 < words ? pairs_of(word, look) : pairs_of_64_bytewise(word, n - w * bits_per_word, look);
    }
    clear_past(n, ends);
    return first_pair(pairs, 0, n);
}

Word pairs_of_64_by_bytes(const char* bytes, Pairs look) {
    return pairs_of_64_bytewise(bytes, bits_per_word + 1, look);
}

#if defined(TALIX_VECTOR_LINE_ENDS)
// Each piece of 16 bytes loaded once for both; most words hold no pair,
// and their pairs' bits are gathered only when one does.
std::int32_t find_with_pairs_vector(const char* bytes, std::int32_t n, std::span<Word> ends,
                                    std::span<Word> pairs, Pairs look) {
    std::int32_t first_word = -1;
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), lead = _mm_set1_epi8(look.lead),
                  a = _mm_set1_epi8(look.a), b = _mm_set1_epi8(look.b);
    const std::int32_t words = line_end_words(n);
    for (std::int32_t w = 0; w + 1 < words; ++w) {
        const char* word = bytes + w * bits_per_word;
        Word end_bits = 0;
        __m128i pair[4];
        __m128i any = _mm_setzero_si128();
        for (int piece = 0; piece < 4; ++piece) {
            const char* at = word + 16 * piece;
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(here, lf), _mm_cmpeq_epi8(here, cr));
            end_bits |= Word{static_cast<std::uint16_t>(_mm_movemask_epi8(end))} << (16 * piece);
            pair[piece] = _mm_and_si128(_mm_cmpeq_epi8(here, lead),
                                        _mm_or_si128(_mm_cmpeq_epi8(next, a), _mm_cmpeq_epi8(next, b)));
            any = _mm_or_si128(any, pair[piece]);
        }
        Word pair_bits = 0;
        if (_mm_movemask_epi8(any) != 0) {
            if (first_word < 0) first_word = w;
            for (int piece = 0; piece < 4; ++piece)
                pair_bits |= Word{static_cast<std::uint16_t>(_mm_movemask_epi8(pair[piece]))} << (16 * piece);
        }
        ends[static_cast<std::size_t>(w)] = end_bits;
        pairs[static_cast<std::size_t>(w)] = pair_bits;
    }
    if (words > 0) {
        const char* word = bytes + (words - 1) * bits_per_word;
        ends[static_cast<std::size_t>(words - 1)] = ends_of_64(word);
        pairs[static_cast<std::size_t>(words - 1)] =
            pairs_of_64_bytewise(word, n - (words - 1) * bits_per_word, look);
    }
    clear_past(n, ends);
    return first_pair(pairs, first_word < 0 ? std::max(words - 1, 0) : first_word, n);
}
#endif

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

std::int32_t find_line_ends_and_pairs(const char* bytes, std::int32_t n, std::span<Word> ends,
                                      std::span<Word> pairs, Pairs look) {
#if defined(TALIX_VECTOR_LINE_ENDS)
    return find_with_pairs_vector(bytes, n, ends, pairs, look);
#else
    return find_with_pairs<ends_of_64_wordwise, pairs_of_64_wordwise>(bytes, n, ends, pairs, look);
#endif
}

std::int32_t find_line_ends_and_pairs_wordwise(const char* bytes, std::int32_t n, std::span<Word> ends,
                                               std::span<Word> pairs, Pairs look) {
    return find_with_pairs<ends_of_64_wordwise, pairs_of_64_wordwise>(bytes, n, ends, pairs, look);
}

std::int32_t find_line_ends_and_pairs_bytewise(const char* bytes, std::int32_t n, std::span<Word> ends,
                                               std::span<Word> pairs, Pairs look) {
    return find_with_pairs<ends_of_64_bytewise, pairs_of_64_by_bytes>(bytes, n, ends, pairs, look);
}

}  // namespace talix::io::detail
