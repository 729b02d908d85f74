#include "demo/pages.hpp"

#include <string_view>

namespace demo {

// Both markers in one pass over the columns.
Markers find_markers(const PageLine& line) {
    const io::PairColumns at = io::find_pairs(line.view(), marker_pairs);
    return {at.a, at.b};
}

Classified classify(const PageLine& line) {
    const Markers found = find_markers(line);
    return classify(line, {found.question, found.full_stop});
}

Classified classify(const PageLine& line, io::PairColumns markers) {
    const std::string_view columns = line.view();
    if (columns.substr(0, end_mark.size()) == end_mark) return {LineKind::end, 0};

    const std::int32_t n = markers.a + markers.b;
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
