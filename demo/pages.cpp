#include "demo/pages.hpp"

#include <string_view>

namespace demo {

std::int32_t marker_column(const PageLine& line, std::string_view marker) {
    // A marker begins with the blank that pads every line, so the search is
    // for its last character, which is rare on a page.
    const std::string_view columns = line.view();
    const char last = marker.back();
    for (std::size_t at = marker.size() - 1; at < columns.size(); ++at) {
        at = columns.find(last, at);
        if (at == std::string_view::npos) return 0;
        std::size_t begin = at + 1 - marker.size();
        if (columns.substr(begin, marker.size()) == marker) return static_cast<std::int32_t>(begin) + 1;
    }
    return 0;
}

Classified classify(const PageLine& line) {
    const std::string_view columns = line.view();
    if (columns.substr(0, end_mark.size()) == end_mark) return {LineKind::end, 0};

    const std::int32_t n = marker_column(line, question_marker) + marker_column(line, full_stop_marker);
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
