// The lines of a page file and what the presenter does with each: the kind
// of a line is decided by its first 80 columns alone, so a tool that looks
// at page files can tell the kinds apart exactly as the presenter does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <talix/io/chars.hpp>

namespace io = talix::io;

namespace demo {

inline constexpr std::size_t page_width = 80;
using PageLine = io::Chars<page_width>;

inline constexpr std::string_view end_mark = "$$$";
inline constexpr std::string_view question_marker = " ?";
inline constexpr std::string_view full_stop_marker = " .";

enum class LineKind : std::uint8_t {
    end,    // "$$$" in columns 1 to 3: the presentation ends
    pause,  // a marker followed by a blank: shown up to the marker, then the user presses Enter
    plain,  // shown in columns 1 to 79
};

struct Classified {
    LineKind kind;
    // The marker position N: the column where " ?" first begins plus the one
    // where " ." first begins, each 0 when absent (0 for an end line).
    std::int32_t n;

    // The columns a pause line shows: up to and including its marker.
    constexpr std::int32_t shown() const { return n + 1; }
};

// The markers as pairs of characters (io::read_with_pairs): a blank
// followed by '?' (a) or by '.' (b).
inline constexpr io::Pairs marker_pairs{' ', question_marker[1], full_stop_marker[1]};
static_assert(question_marker[0] == ' ' && full_stop_marker[0] == ' ');

// The kind of a line whose markers were found as it was read.
Classified classify(const PageLine& line, io::PairColumns markers);
Classified classify(const PageLine& line);

// The columns (from 1) where the leftmost occurrence of each marker begins,
// 0 for a marker the line does not have.
struct Markers {
    std::int32_t question = 0;
    std::int32_t full_stop = 0;
};
Markers find_markers(const PageLine& line);

}  // namespace demo
