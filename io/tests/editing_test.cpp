// Field editing: integer and character fields, on output and on input, seen
// through console records.
#include <cstdint>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using Editing = Layer;

// Checks the conversion between values and fields in both directions. The output tests write one
// field to the console and compare what is shown; a sign takes a column, so -1234567 needs 8 and
// turns into asterisks in 7. The input tests feed one line as console input, read it through a
// layout and compare the variables, and for integers the status code too. Each case starts the
// layer anew, so no record or column position carries over.
TEST_F(Editing, IntegerOutputIsRightJustifiedOrAsterisks) {
    struct Case {
        std::int32_t value;
        int width;
        const char* shown;
    } const cases[] = {
        {-5, 7, "     -5"},
        {12345678, 7, "*******"},
        {1234567, 7, "1234567"},
        {-123456, 7, "-123456"},
        {-1234567, 7, "*******"},
        {0, 3, "  0"},
        {0, 1, "0"},
        {INT32_MIN, 11, "-2147483648"},
    };
    for (const Case& c : cases) {
        start({}, true);
        // The first column of a console record is not shown, so it is skipped to keep the field
        // whole.
        io::write(io::console_out, io::layout(io::skip(1), io::integer(c.width)), c.value);
        EXPECT_EQ(out(), c.shown) << c.value << " in width " << c.width;
    }
}

// A field may give its radix before a '#', from 2 to 36, with letters in either case as digits:
// 36#Zz is 35 * 36 + 35 = 1295. A bare '#' means 16, and a sign goes before the radix. Blanks and
// tabs are passed over unless blanks count as zeros, and an empty field is 0.
TEST_F(Editing, IntegerInput) {
    // No successful case yields 77, so finding it afterwards means that the failed read stored
    // nothing.
    constexpr std::int16_t untouched = 77;
    struct Case {
        const char* line;
        int width;
        bool zeros;  // after a blanks-as-zeros item
        bool wide;   // a 32-bit variable
        std::int32_t value;
        std::int16_t error;
    } const cases[] = {
        {"  123", 5, false, false, 123, 0},
        {"-123", 5, false, false, -123, 0},
        {"+45", 5, false, false, 45, 0},
        {"16#FF", 5, false, false, 255, 0},
        {"#ff", 5, false, false, 255, 0},
        {"-2#101", 6, false, false, -5, 0},
        {"36#Zz", 5, false, false, 35 * 36 + 35, 0},
        {"1#1", 5, false, false, untouched, io::error::bad_radix},
        {"37#1", 5, false, false, untouched, io::error::bad_radix},
        {"#1#1", 5, false, false, untouched, io::error::second_radix_mark},
        {"12a", 5, false, false, untouched, io::error::invalid_integer},
        {"2#102", 5, false, false, untouched, io::error::invalid_integer},
        {"1-2", 5, false, false, untouched, io::error::invalid_integer},
        {"1.5", 5, false, false, untouched, io::error::invalid_integer},
        {"32767", 5, false, false, 32767, 0},
        {"-32768", 6, false, false, -32768, 0},
        {"32768", 5, false, false, untouched, io::error::integer_overflow},
        {"-32769", 6, false, false, untouched, io::error::integer_overflow},
        {"32768", 5, false, true, 32768, 0},
        {"2147483647", 10, false, true, INT32_MAX, 0},
        {"-2147483648", 11, false, true, INT32_MIN, 0},
        {"2147483648", 10, false, true, untouched, io::error::integer_overflow},
        {"99999999999999999999", 20, false, true, untouched, io::error::integer_overflow},
        {"16#FFFFFFFFFFFFFFFF", 19, false, true, untouched, io::error::integer_overflow},
        {" 1 2 ", 5, false, false, 12, 0},
        {" 1 2 ", 5, true, false, 1020, 0},
        {"\t1\t2", 5, false, false, 12, 0},
        {"     ", 5, false, false, 0, 0},
        {"     ", 5, true, false, 0, 0},
        {"", 5, false, false, 0, 0},
        {"12", 5, true, false, 12, 0},  // a short record: the missing columns are not zeros
        {"123456", 3, false, false, 123, 0},
    };
    for (const Case& c : cases) {
        start(std::string(c.line) + "\n");
        const auto plain = io::layout(io::integer(c.width));
        // Blanks inside the field become digits here: " 1 2 " is read as 01020, or 1020, where the
        // plain layout gives 12.
        const auto zeros = io::layout(io::blanks_as_zeros, io::integer(c.width));
        // Both arms are made an io::Form so that the conditional has a single type, whatever the
        // types of the two layouts.
        io::Form form = c.zeros ? io::Form(zeros) : io::Form(plain);
        std::int16_t code = 99, v16 = untouched;
        std::int32_t v32 = untouched;
        // The variable's size sets the limit, not the field's width: "32768" overflows v16 but
        // fits v32.
        if (c.wide)
            io::read(io::console_in, io::status(code), form, v32);
        else
            io::read(io::console_in, io::status(code), form, v16);
        EXPECT_EQ(code, c.error) << '"' << c.line << '"';
        EXPECT_EQ(c.wide ? v32 : v16, c.value) << '"' << c.line << '"';
        end();
    }
}

// The comma is used up with the field it ends: in "12,34" the second field starts at the 3, not at
// column 6. Without commas the widths alone divide the line.
TEST_F(Editing, CommaEndsAnIntegerFieldEarly) {
    struct Case {
        const char* line;
        std::int16_t a, b;
    } const cases[] = {
        {"12,34", 12, 34},
        {",7", 0, 7},
        {"   12   34", 12, 34},
        {"1,   2", 1, 2},
    };
    constexpr auto two = io::layout(io::integer(5), io::integer(5));
    for (const Case& c : cases) {
        start(std::string(c.line) + "\r\n");
        // Starting from -1 shows that the empty field in ",7" really stores a 0.
        std::int16_t a = -1, b = -1;
        io::read(io::console_in, two, a, b);
        EXPECT_EQ(a, c.a) << c.line;
        EXPECT_EQ(b, c.b) << c.line;
        end();
    }
}

// A value shorter than the field gets blanks on its left; a longer one keeps its leftmost
// characters, so "abcdef" in 3 columns shows "abc".
TEST_F(Editing, CharacterFieldsOnOutput) {
    struct Case {
        const char* value;
        int width;  // 0: no width
        const char* shown;
    } const cases[] = {
        {"abc", 5, "  abc"}, {"abc", 3, "abc"}, {"abcdef", 3, "abc"}, {"abc", 0, "abc"}, {"", 2, "  "},
    };
    for (const Case& c : cases) {
        start({}, true);
        // This is built for width 0 too, but used only when the width is not 0.
        const auto sized = io::layout(io::skip(1), io::chars(c.width));
        const auto own = io::layout(io::skip(1), io::chars());
        io::write(io::console_out, c.width ? io::Form(sized) : io::Form(own), c.value);
        EXPECT_EQ(out(), c.shown) << c.value << " in width " << c.width;
    }
}

// A field wider than the variable gives its rightmost characters. "ab" in 5 columns counts as "ab"
// and three blanks, so the 3-character variable gets only blanks. A narrower field is filled with
// blanks on the right, and without a width the field is as long as the variable.
TEST_F(Editing, CharacterFieldsOnInput) {
    struct Case {
        const char* line;
        int width;  // 0: no width; the variable holds 3 characters
        const char* value;
    } const cases[] = {
        {"abcde", 5, "cde"}, {"abc", 3, "abc"}, {"ab", 5, "   "}, {"abcd", 4, "bcd"}, {"abcde", 2, "ab "},
        {"abcde", 0, "abc"}, {"a", 0, "a  "},   {"", 0, "   "},   {"yes", 1, "y  "},
    };
    for (const Case& c : cases) {
        start(std::string(c.line) + "\n");
        const auto sized = io::layout(io::chars(c.width));
        const auto own = io::layout(io::chars());
        // The question marks reveal any character that the read leaves unset.
        io::Chars<3> v("???");
        io::read(io::console_in, c.width ? io::Form(sized) : io::Form(own), v);
        EXPECT_EQ(v.view(), c.value) << '"' << c.line << "\" width " << c.width;
        end();
    }
}

}  // namespace
}  // namespace io_test
