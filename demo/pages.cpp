#include "demo/pages.hpp"

#include <string_view>

namespace demo {

// Both markers in one pass over the columns: each begins with a blank.
Markers find_markers(const PageLine& line) {
    static_assert(question_marker[0] == ' ' && full_stop_marker[0] == ' ');
    const io::PairColumns at = io::find_pairs(line.view(), ' ', question_marker[1], full_stop_marker[1]);
    return {at.a, at.b};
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
