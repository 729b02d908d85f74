#include "demo/pages.hpp"

#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace demo {

namespace {

// A set of columns: bit i for column i + 1.
struct ColumnBits {
    std::uint64_t low = 0, high = 0;  // columns 1 to 64, 65 to 80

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
static_assert(page_width % piece == 0 && page_width <= 128);

// Bit i of the result: whether byte i of the 16 holds c.
std::uint64_t holding(const char* bytes, char c) {
#if defined(__SSE2__)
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

// Whether any blank of the columns has a marker's second character after
// it: most lines have none, and then neither marker is looked for.
bool may_have_marker(const PageLine& line) {
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' '), question = _mm_set1_epi8(question_marker[1]),
                  stop = _mm_set1_epi8(full_stop_marker[1]);
    __m128i found = _mm_setzero_si128();
    for (std::size_t at = 0; at < page_width; at += piece) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.c + at));
        // The columns one on; past the last, none (a zero byte is neither character).
        const __m128i next = at + piece < page_width
                                 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.c + at + 1))
                                 : _mm_srli_si128(here, 1);
        const __m128i second = _mm_or_si128(_mm_cmpeq_epi8(next, question), _mm_cmpeq_epi8(next, stop));
        found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(here, blank), second));
    }
    return _mm_movemask_epi8(found) != 0;
#else
    (void)line;
    return true;
#endif
}

}  // namespace

// Both markers in one pass over the columns: the blanks, the question marks
// and the full stops each as a set of columns; a marker begins at a blank
// whose next column holds its second character.
Markers find_markers(const PageLine& line) {
    static_assert(question_marker[0] == ' ' && full_stop_marker[0] == ' ');
    if (!may_have_marker(line)) return {};
    ColumnBits blanks, questions, stops;
    for (std::size_t at = 0; at < page_width; at += piece) {
        add(blanks, at, holding(line.c + at, ' '));
        add(questions, at, holding(line.c + at, question_marker[1]));
        add(stops, at, holding(line.c + at, full_stop_marker[1]));
    }
    return {(blanks & questions.before()).first(), (blanks & stops.before()).first()};
}

Classified classify(const PageLine& line) {
    const std::string_view columns = line.view();
    if (columns.substr(0, end_mark.size()) == end_mark) return {LineKind::end, 0};

    const Markers found = find_markers(line);
    const std::int32_t n = found.question + found.full_stop;
    if (n < 1 || n > static_cast<std::int32_t>(page_width) - 1) return {LineKind::plain, n};

    // The column after the marker must be blank. When N is 79 that column
    // would be column 81, beyond what was read of the line: it counts as
    // blank, as the padding of a shorter line does, so a line that ends in
    // its marker at column 80 pauses like one that ends earlier, and shows
    // all 80 columns.
    const std::int32_t m = n + 2;
    if (m <= static_cast<std::int32_t>(page_width) && columns[m - 1] != ' ') return {LineKind::plain, n};
    return {LineKind::pause, n};
}

}  // namespace demo
