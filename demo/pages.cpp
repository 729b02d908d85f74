#include "demo/pages.hpp"

#include <string_view>

namespace demo {

std::int32_t marker_column(const PageLine& line, std::string_view marker) {
    std::size_t at = line.view().find(marker);
    return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at) + 1;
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
