// Layouts: the items that make records of values and take values from them.
// Console records are shown without their carriage-control character, with
// CR LF before every record after the first.
#include <cstdint>
#include <functional>
#include <string>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using Layouts = Layer;

// Every record here starts with a blank, from text, a skip or a number's padding, because the
// console takes the first character as carriage control.
constexpr auto literal = io::layout(io::text(" abc"));
constexpr auto skipped = io::layout(io::text(" a"), io::skip(3), io::text("b"));
// A skip only moves the position. Blanks appear when something is written after it, as in the
// layout above, so here the record ends at "a".
constexpr auto trailing_skip = io::layout(io::text(" a"), io::skip(3));
constexpr auto broken = io::layout(io::text(" a"), io::record_break, io::text(" b"));
constexpr auto repeated = io::layout(io::skip(1), io::repeat(3, io::integer(2)));
constexpr auto grouped = io::layout(io::skip(1), io::group(2, io::integer(2), io::text(";")));
// The inner group runs twice in each round of the outer one, so one pass takes four values: 1, 2,
// 3, 4 give "<12><34>".
constexpr auto nested =
    io::layout(io::skip(1), io::group(2, io::text("<"), io::group(2, io::integer(1)), io::text(">")));
// Room for one value: each further value starts a new record from the beginning of the layout.
constexpr auto single = io::layout(io::skip(1), io::integer(2));
// Values left over go back to the last group, not to the start, so " h" is written once. The
// second record is then " 2.", whose blank goes as carriage control, and "2." is shown.
constexpr auto headed = io::layout(io::text(" h"), io::group(1, io::integer(2)), io::text("."));
// When the values run out, the text up to the next item that needs one is still written: one value
// gives "a= 1 b=".
constexpr auto labelled = io::layout(io::text(" a="), io::integer(2), io::text(" b="), io::integer(2));
// The blank modes concern input only; in a write they neither take a value nor add a character.
constexpr auto blank_items = io::layout(io::blanks_as_zeros, io::skip(1), io::integer(3), io::blanks_ignored);
constexpr auto unwidened = io::layout(io::text(" n="), io::integer(), io::text(";"));

TEST_F(Layouts, Output) {
    const std::string hundred(100, 'x');
    const std::string seventy_nine(79, 'y');
    struct Case {
        const char* what;
        std::function<void()> statement;
        std::string shown;
    } const cases[] = {
        {"literal text", [] { io::write(io::console_out, literal); }, "abc"},
        {"skip", [] { io::write(io::console_out, skipped); }, "a   b"},
        {"skip at the end is not written", [] { io::write(io::console_out, trailing_skip); }, "a"},
        {"record break", [] { io::write(io::console_out, broken); }, "a\r\nb"},
        {"repeat count", [] { io::write(io::console_out, repeated, 1, 2, 3); }, " 1 2 3"},
        {"group", [] { io::write(io::console_out, grouped, 1, 2); }, " 1; 2;"},
        {"nested groups", [] { io::write(io::console_out, nested, 1, 2, 3, 4); }, "<12><34>"},
        {"from the start again", [] { io::write(io::console_out, single, 1, 2, 3); }, " 1\r\n 2\r\n 3"},
        {"from the last group again", [] { io::write(io::console_out, headed, 1, 2, 3); },
         "h 1.\r\n2.\r\n3."},
        {"values run out", [] { io::write(io::console_out, labelled, 1); }, "a= 1 b="},
        {"blank items", [] { io::write(io::console_out, blank_items, 5); }, "  5"},
        {"integer without width", [] { io::write(io::console_out, unwidened, -1234); }, "n=-1234;"},
        {"free form integers", [] { io::write(io::console_out, io::free_form, "n", 7, -12); }, "n 7 -12"},
        {"free form", [] { io::write(io::console_out, io::free_form, "ab", "cd"); }, "abcd"},
        {"free form, 100 characters", [&] { io::write(io::console_out, io::free_form, hundred); },
         std::string(79, 'x') + "\r\n" + std::string(21, 'x')},
        {"free form, 79 characters", [&] { io::write(io::console_out, io::free_form, seventy_nine); },
         seventy_nine},
        {"free form, 79 characters in two values",
         [&] {
             // A free-form line holds 79 characters and a value may be split: after 70 y's, 9 of
             // the 10 x's fit and the last one opens the next record.
             io::write(io::console_out, io::free_form, seventy_nine.substr(0, 70), hundred.substr(0, 10));
         },
         std::string(70, 'y') + std::string(9, 'x') + "\r\nx"},
        {"free form, nothing", [] { io::write(io::console_out, io::free_form); }, ""},
    };
    for (const Case& c : cases) {
        start({}, true);  // each record is shown at once
        c.statement();
        EXPECT_EQ(visible(out()), visible(c.shown)) << c.what;
    }
}

constexpr auto two_lines = io::layout(io::integer(3), io::record_break, io::integer(3));
constexpr auto one_field = io::layout(io::integer(3));
// From "1 1 1 " the first field is "1 1", read as 101 with its blank as a zero; the second is " 1
// ", read as 1 with its blanks ignored.
constexpr auto zeros_then_null =
    io::layout(io::blanks_as_zeros, io::integer(3), io::blanks_ignored, io::integer(3));
// With "xx12" the second skip stops at the end of the record, and the integer after it finds an
// empty field, which reads as 0 and is no error.
constexpr auto past_skip = io::layout(io::skip(2), io::integer(2), io::skip(10), io::integer(2));
constexpr auto pairs = io::layout(io::group(2, io::integer(1), io::skip(1)));
// Without a width a field runs to the comma or to the end of the record: "12,-34" gives 12 and
// -34.
constexpr auto rest_of_record = io::layout(io::integer(), io::integer());

TEST_F(Layouts, Input) {
    struct Case {
        const char* what;
        const char* input;
        std::function<void(std::int16_t&, std::int16_t&)> statement;
        std::int16_t a, b;
    } const cases[] = {
        {"record break", "1\n2\n", [](auto& a, auto& b) { io::read(io::console_in, two_lines, a, b); }, 1, 2},
        {"from the start again", "1\n2\n",
         [](auto& a, auto& b) { io::read(io::console_in, one_field, a, b); }, 1, 2},
        {"blank modes", "1 1 1 ", [](auto& a, auto& b) { io::read(io::console_in, zeros_then_null, a, b); },
         101, 1},
        {"skip, never past the end", "xx12",
         [](auto& a, auto& b) { io::read(io::console_in, past_skip, a, b); }, 12, 0},
        {"group", "3 4", [](auto& a, auto& b) { io::read(io::console_in, pairs, a, b); }, 3, 4},
        {"integers without width", "12,-34",
         [](auto& a, auto& b) { io::read(io::console_in, rest_of_record, a, b); }, 12, -34},
    };
    for (const Case& c : cases) {
        start(c.input);
        // No case expects -1, so a variable the read left alone shows, even where the expected
        // value is 0.
        std::int16_t a = -1, b = -1;
        c.statement(a, b);
        EXPECT_EQ(a, c.a) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
        end();
    }
}

TEST_F(Layouts, RepeatedCharacterFieldsOnInput) {
    start("yes\n");
    io::Chars<1> a, b, c;
    // Each repeat takes the next single character, so "yes" is spread over the three variables in
    // order.
    io::read(io::console_in, io::layout(io::repeat(3, io::chars(1))), a, b, c);
    EXPECT_EQ(std::string(a.view()) + std::string(b.view()) + std::string(c.view()), "yes");
}

TEST_F(Layouts, LiteralTextInAReadIsAnError) {
    start("12\n");
    std::int16_t code = 0, v = 5;
    // The text comes before the integer, so the statement fails before it reaches the value, and v
    // keeps its 5.
    io::read(io::console_in, io::status(code), io::layout(io::text("x"), io::integer(2)), v);
    EXPECT_EQ(code, io::error::text_in_read);
    EXPECT_EQ(v, 5);
}

}  // namespace
}  // namespace io_test
