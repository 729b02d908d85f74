// The markers found in one pass over the columns, against the plain search
// of the line for each marker in turn, on lines that put markers where the
// pieces of the pass meet.
#include "demo/pages.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

demo::PageLine line_of(const std::string& text) {
    demo::PageLine l;
    l.assign(text);
    return l;
}

std::int32_t searched(const demo::PageLine& l, std::string_view marker) {
    const std::size_t at = l.view().find(marker);
    return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at) + 1;
}

void expect_as_searched(const demo::PageLine& l) {
    const demo::Markers m = demo::find_markers(l);
    EXPECT_EQ(m.question, searched(l, demo::question_marker)) << "[" << l.view() << "]";
    EXPECT_EQ(m.full_stop, searched(l, demo::full_stop_marker)) << "[" << l.view() << "]";
}

TEST(Markers, AtTheEdgesOfTheColumns) {
    // Each marker begins in every column in turn, the other nowhere or elsewhere.
    for (std::size_t at = 0; at + 1 < demo::page_width; ++at)
        for (std::string_view marker : {demo::question_marker, demo::full_stop_marker}) {
            std::string text(demo::page_width, 'x');
            text.replace(at, 2, marker);
            expect_as_searched(line_of(text));
            text[0] = ' ';
            text[1] = '.';
            expect_as_searched(line_of(text));
        }
    // A second character in column 1 has no blank before it.
    expect_as_searched(line_of("?x ."));
    expect_as_searched(line_of(std::string(demo::page_width - 1, 'x') + "?"));
}

TEST(Markers, OnLinesOfFewCharacters) {
    std::mt19937 random(7);
    const std::string alphabet = " ?.x";
    for (int n = 0; n < 20000; ++n) {
        std::string text(demo::page_width, ' ');
        for (char& ch : text) ch = alphabet[random() % alphabet.size()];
        expect_as_searched(line_of(text));
    }
}

}  // namespace
