#include "demo/pages.hpp"

#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

namespace demo {

namespace {

// The columns go through in pieces of 16, both markers at once: a marker is
// a blank followed by its second character, so each piece is compared with
// itself one column further on.
constexpr std::size_t piece = 16;
using Piece = char __attribute__((vector_size(piece)));
using Mask = decltype(std::declval<Piece>() == std::declval<Piece>());
static_assert(page_width % piece == 0);
static_assert(question_marker[0] == ' ' && full_stop_marker[0] == ' ');

// Each byte of a mask is 0 or all ones; the first that is set, from 0, or
// -1 when none is.
int first_set(Mask mask) {
    std::uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    for (int h = 0; h < 2; ++h) {
        if (half[h] == 0) continue;
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(half[h])
                                                                   : std::countl_zero(half[h]);
        return h * 8 + bit / 8;
    }
    return -1;
}

}  // namespace

Markers find_markers(const PageLine& line) {
    // The line behind a column 0 that is no blank, so no marker begins before column 1.
    char shifted[page_width + 1];
    shifted[0] = '\0';
    std::memcpy(shifted + 1, line.c, page_width);
    Markers found;
    for (std::size_t at = 0; at < page_width && (found.question == 0 || found.full_stop == 0); at += piece) {
        Piece second, first;
        std::memcpy(&second, line.c + at, piece);
        std::memcpy(&first, shifted + at, piece);
        const Mask after_blank = first == ' ';
        // A marker whose second character is at index i (from 0) begins at column i.
        if (found.question == 0)
            if (int i = first_set(after_blank & (second == question_marker[1])); i >= 0)
                found.question = static_cast<std::int32_t>(at) + i;
        if (found.full_stop == 0)
            if (int i = first_set(after_blank & (second == full_stop_marker[1])); i >= 0)
                found.full_stop = static_cast<std::int32_t>(at) + i;
    }
    return found;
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
