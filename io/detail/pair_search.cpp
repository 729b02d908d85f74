// The search of a text for two pairs of characters: each character looked
// for as a set of columns, 16 columns at a time in the vector form, and a
// pair found where its first character's column lies just before its
// second's.
#include <bit>
#include <cstdint>

#include "io/detail/vectors.hpp"
#include <talix/io/chars.hpp>

namespace talix::io {

namespace {

// A set of columns: bit i for column i + 1.
struct ColumnBits {
    std::uint64_t low = 0, high = 0;  // columns 1 to 64, 65 to 128

    // The columns just before those in the set.
    ColumnBits before() const { return {low >> 1 | high << 63, high >> 1}; }
    ColumnBits operator&(ColumnBits o) const { return {low & o.low, high & o.high}; }
    // The first column whose bit is set, 0 when none is.
    std::int32_t first() const {
        if (low) return std::countr_zero(low) + 1;
        if (high) return std::countr_zero(high) + 65;
        return 0;
    }
};

constexpr std::size_t piece = 16;
// The texts searched as sets of columns: whole pieces, as many as two words' bits.
constexpr std::size_t most_columns = 128;

// Bit i of the result: whether byte i of the 16 holds c.
std::uint64_t holding(const char* bytes, char c) {
#if defined(TALIX_VECTORS)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
#else
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < piece; ++i) bits |= std::uint64_t{bytes[i] == c} << i;
    return bits;
#endif
}

void add(ColumnBits& bits, std::size_t at, std::uint64_t piece_bits) {
    if (at < 64)
        bits.low |= piece_bits << at;
    else
        bits.high |= piece_bits << (at - 64);
}

// Whether any `lead` of the text has `a` or `b` after it: most texts have
// none, and then neither pair is looked for. It may answer yes for a text
// that has neither, never no for one that has one.
bool may_hold(std::string_view text, char lead, char a, char b) {
#if defined(TALIX_VECTORS)
    const __m128i first = _mm_set1_epi8(lead), second_a = _mm_set1_epi8(a), second_b = _mm_set1_epi8(b);
    __m128i found = _mm_setzero_si128();
    // The columns of a piece and those one on.
    auto look = [&](__m128i here, __m128i next) {
        const __m128i second = _mm_or_si128(_mm_cmpeq_epi8(next, second_a), _mm_cmpeq_epi8(next, second_b));
        found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(here, first), second));
    };
    auto piece_at = [&](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    };
    std::size_t at = 0;
    for (; at + piece < text.size(); at += piece) look(piece_at(at), piece_at(at + 1));
    // Past the last column, zero bytes.
    const __m128i last = piece_at(at);
    look(last, _mm_srli_si128(last, 1));
    return _mm_movemask_epi8(found) != 0;
#else
    (void)text, (void)lead, (void)a, (void)b;
    return true;
#endif
}

// A text of any other length, a column at a time.
std::int32_t first_pair(std::string_view text, char lead, char second) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == lead && text[i + 1] == second) return static_cast<std::int32_t>(i + 1);
    return 0;
}

}  // namespace

PairColumns find_pairs(std::string_view text, char lead, char a, char b) {
    if (text.empty() || text.size() % piece || text.size() > most_columns)
        return {first_pair(text, lead, a), first_pair(text, lead, b)};
    if (!may_hold(text, lead, a, b)) return {};
    ColumnBits leads, seconds_a, seconds_b;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        add(leads, at, holding(text.data() + at, lead));
        add(seconds_a, at, holding(text.data() + at, a));
        add(seconds_b, at, holding(text.data() + at, b));
    }
    return {(leads & seconds_a.before()).first(), (leads & seconds_b.before()).first()};
}

}  // namespace talix::io
