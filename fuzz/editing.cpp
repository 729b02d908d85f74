// Field editing: integer and character fields read from any columns and
// written from any value, checked against the field rules written out again
// here in the plainest way; and a formatted read and write of any record
// through a layout made from the input.
//
// Input: a byte of choices, then the field's columns; or, when the choice
// says so, a layout description and the console lines it is read from.
#include "io/detail/editing.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz.hpp"
#include <talix/io/errors.hpp>
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

using fuzz::check;

// A tab counts as a blank as well as a space, so both are dropped or turned into zeros in an
// integer field.
bool blank(char c) { return c == ' ' || c == '\t'; }

// Letters of either case continue after 9, from 10 up to 35. Every other character gives 99, above
// the largest radix of 36, so the one test against the radix also rejects punctuation.
int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

// The count of columns used is set before any digit is looked at, so it is there even with an
// error; the value stays 0 then.
struct Expected {
    std::int16_t error = 0;
    std::int64_t value = 0;
    std::int32_t used = 0;
};

// An optional sign, then decimal digits, or a decimal radix (none: 16), "#"
// and digits in that radix. A comma ends the field and is used up. The
// first character that breaks the rule decides the error.
Expected expected_integer(std::string_view columns, bool zeros, io::Kind kind) {
    Expected x;
    std::size_t comma = columns.find(',');
    // The comma itself is counted: "12,5" uses 3 columns and only "12" is edited. Without a comma
    // the whole field is used.
    x.used = static_cast<std::int32_t>(comma == std::string_view::npos ? columns.size() : comma + 1);
    std::string s;
    for (char c : columns.substr(0, comma)) {
        if (blank(c)) {
            // Blanks before the first kept character never count. After it, "1 2" becomes 102 with
            // zeros and 12 without, and a trailing blank multiplies by the radix. A sign is a kept
            // character too, so "- 5" becomes "-05".
            if (zeros && !s.empty()) s += '0';
            continue;
        }
        s += c;
    }
    bool negative = false;
    std::size_t i = 0;
    // A field that is empty, all blank or only a sign leaves no digits to read, and ends as 0
    // without an error.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t hash = s.find('#', i);
    // Beyond every field's range, and low enough that a step of any radix
    // from below it cannot overflow: past it, the digits' value stays there.
    std::int64_t magnitude = 0;
    constexpr std::int64_t big = std::int64_t{1} << 40;
    auto digits_in = [&](std::size_t from, std::size_t to, int radix) -> std::int16_t {
        magnitude = 0;
        for (std::size_t k = from; k < to; ++k) {
            // This test must come before the digit test, which would report the mark as an invalid
            // integer. Only a mark after the first can get here, since the digits before the first
            // stop short of it.
            if (s[k] == '#') return io::error::second_radix_mark;
            if (digit(s[k]) >= radix) return io::error::invalid_integer;
            // Digits are still checked once the magnitude has stopped growing, so a bad character
            // late in a long field gives its own error instead of an overflow.
            if (magnitude < big) magnitude = magnitude * radix + digit(s[k]);
        }
        return 0;
    };
    if (hash == std::string::npos) {
        if (std::int16_t e = digits_in(i, s.size(), 10)) return x.error = e, x;
    } else {
        if (std::int16_t e = digits_in(i, hash, 10)) return x.error = e, x;
        // "2#101" is 5, "#FF" is 255 and "-#10" is -16. A written radix of 0 is not taken for a
        // missing one: "0#1" is a bad radix.
        std::int64_t radix = hash == i ? 16 : magnitude;
        // The range test precedes the cast to int below, because the magnitude read as a radix may
        // be far larger than an int holds.
        if (radix < 2 || radix > 36) return x.error = io::error::bad_radix, x;
        if (std::int16_t e = digits_in(hash + 1, s.size(), static_cast<int>(radix))) return x.error = e, x;
    }
    std::int64_t v = negative ? -magnitude : magnitude;
    // The limits are applied after the sign, so "-32768" fits the 16-bit kind while "32768"
    // overflows.
    std::int64_t lo = kind == io::Kind::int16 ? INT16_MIN : INT32_MIN;
    std::int64_t hi = kind == io::Kind::int16 ? INT16_MAX : INT32_MAX;
    if (v < lo || v > hi) return x.error = io::error::integer_overflow, x;
    x.value = v;
    return x;
}

void integer_field(fuzz::Bytes& in, std::uint8_t choice) {
    bool zeros = choice & 1;
    io::Kind kind = choice & 2 ? io::Kind::int32 : io::Kind::int16;
    std::string columns = in.rest();
    // The count starts at -1, which no expected count can equal, so a successful read that leaves
    // it unset is caught.
    std::int32_t value = 12345, used = -1;
    std::int16_t e = io::detail::read_integer(columns, zeros, kind, value, used);
    Expected x = expected_integer(columns, zeros, kind);
    std::string shown = "columns \"" + columns + "\"";
    check(e == x.error, "integer field: error number", shown + " gave " + std::to_string(e));
    // After an error only its number is compared; what the variables hold then is not checked.
    if (e) return;
    check(value == x.value, "integer field: value", shown + " gave " + std::to_string(value));
    check(used == x.used, "integer field: columns used", shown);

    // Written back in a field of its width, the value reads the same, or
    // shows as asterisks when it does not fit.
    auto width = static_cast<std::int32_t>(columns.size() % 12 + 1);
    // The width is 1 to 12 and the longest value, -2147483648, takes 11 characters. Twelve columns
    // ending in "12" give width 1, so the value 12 must show as one asterisk.
    std::string field(static_cast<std::size_t>(width), '?');
    io::detail::edit_integer(field, value);
    std::string digits = std::to_string(value);
    if (static_cast<std::int32_t>(digits.size()) > width) {
        check(field == std::string(static_cast<std::size_t>(width), '*'), "integer output: asterisks", field);
    } else {
        // The subtraction is unsigned; the branch above has already ruled out a value wider than
        // the field.
        check(field == std::string(width - digits.size(), ' ') + digits, "integer output: right-justified",
              field);
        std::int32_t again = 0, used_again = 0;
        check(io::detail::read_integer(field, false, kind, again, used_again) == 0 && again == value,
              "integer output does not read back", field);
    }
}

// Width and length are chosen separately, each 1 to 40, and the columns may be fewer than the
// width.
void character_field(fuzz::Bytes& in) {
    auto width = static_cast<std::int32_t>(in.byte() % 40 + 1);
    auto length = static_cast<std::size_t>(in.byte() % 40 + 1);
    std::string columns = in.rest();
    std::string var(length, '?');
    io::detail::read_chars(columns, width, var);
    // Columns beyond the end of the input read as spaces.
    auto col = [&](std::size_t i) { return i < columns.size() ? columns[i] : ' '; };
    std::string want;
    // A wide field gives its rightmost columns: "ABCDE" read with width 5 into 3 characters gives
    // "CDE". A narrow one is put at the left and padded with spaces.
    if (static_cast<std::size_t>(width) >= length) {
        for (std::size_t i = width - length; i < static_cast<std::size_t>(width); ++i) want += col(i);
    } else {
        for (std::int32_t i = 0; i < width; ++i) want += col(i);
        want += std::string(length - width, ' ');
    }
    check(var == want, "character field input", "columns \"" + columns + "\" gave \"" + var + "\"");

    std::string field(static_cast<std::size_t>(width), '?');
    std::string value = columns.substr(0, length);
    io::detail::edit_chars(field, value);
    // Output cuts at the other end from input: "ABCDE" in a field of width 3 shows "ABC", while a
    // shorter value is moved to the right.
    std::string out = static_cast<std::size_t>(width) >= value.size()
                          ? std::string(width - value.size(), ' ') + value
                          : value.substr(0, static_cast<std::size_t>(width));
    check(field == out, "character field output", field);
}

// ---- a layout made from the input --------------------------------------------

constexpr std::int16_t read_errors[] = {0,
                                        io::end_of_file_status,
                                        io::error::integer_overflow,
                                        io::error::invalid_integer,
                                        io::error::second_radix_mark,
                                        io::error::bad_radix,
                                        io::error::text_in_read,
                                        io::error::form_mismatch};

// Each step takes two bytes whether or not it uses the second. Opens and closes that break the
// nesting add nothing, so the list can even be empty.
std::vector<io::Item> layout_from(fuzz::Bytes& in, bool for_read) {
    std::vector<io::Item> items;
    int depth = 0;
    int n = in.byte() % 14 + 1;
    for (int k = 0; k < n; ++k) {
        std::uint8_t b = in.byte();
        std::int16_t w = static_cast<std::int16_t>(in.byte() % 40 + 1);
        // Bits 5 and 6 give a count of 1 to 4, while the whole byte picks the item: 100 is case 1
        // with a count of 4.
        std::int16_t count = static_cast<std::int16_t>(b >> 5 & 3) + 1;
        switch (b % 11) {
            case 0:
                items.push_back(io::skip(w));
                break;
            case 1:
                items.push_back(io::repeat(count, io::chars(w)));
                break;
            case 2:
                items.push_back(io::chars());
                break;
            case 3:
                items.push_back(io::repeat(count, io::integer(w % 12 + 1)));
                break;
            case 4:
                items.push_back(io::record_break);
                break;
            case 5:
                // Groups nest three deep at most; a further open is dropped without changing the
                // depth.
                if (depth < 3) {
                    items.push_back({io::Edit::group_open, 0, count});
                    ++depth;
                }
                break;
            case 6:
                if (depth > 0) {
                    items.push_back({io::Edit::group_close});
                    --depth;
                }
                break;
            case 7:
                items.push_back(io::blanks_ignored);
                break;
            case 8:
                items.push_back(io::blanks_as_zeros);
                break;
            case 9:
                items.push_back(io::text(for_read ? "x" : "txt"));
                break;
            case 10:
                items.push_back(io::no_advance);
                break;
        }
    }
    // Groups still open are closed here, so every open has its close.
    for (; depth > 0; --depth) items.push_back({io::Edit::group_close});
    return items;
}

// Both layouts must be taken before the rest of the input becomes console lines. Values are not
// compared: the properties are that each outcome is an expected one and that no statement ends the
// program.
void formatted(fuzz::Bytes& in, bool terminal) {
    std::vector<io::Item> read_layout = layout_from(in, true);
    std::vector<io::Item> write_layout = layout_from(in, false);
    std::string lines = in.rest();
    std::int16_t a = 7, b = 7;
    std::int32_t c = 7, d = 7;
    io::Chars<3> e;
    io::Chars<10> f;
    io::Chars<1> g;
    fuzz::Run r = fuzz::on_console(lines, terminal, [&] {
        // The rounds share the console and the variables, so each write edits what the read before
        // it left, in another order of types.
        for (int k = 0; k < 3; ++k) {
            io::Outcome o =
                io::read(io::console_in, io::error_branch, io::Layout(read_layout), a, c, e, b, f, d, g);
            bool known = false;
            for (std::int16_t x : read_errors) known = known || o.code == x;
            check(known, "formatted read: unexpected outcome", std::to_string(o.code));
            io::Outcome w =
                io::write(io::console_out, io::error_branch, io::Layout(write_layout), f, a, e, c, g, b, d);
            check(w.code == 0 || w.code == io::error::form_mismatch, "formatted write: unexpected outcome",
                  std::to_string(w.code));
            // The end of the input stops the rounds only after the write has been tried as well.
            if (o.at_end()) break;
        }
    });
    check(!r.exited && r.err.empty(), "a statement with an error branch ended the program", r.err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    std::uint8_t choice = in.byte();
    // Bits 4 and 5 choose the check, with both 2 and 3 going to layouts. Bit 0 then means blanks
    // as zeros for an integer field but a terminal for a layout. An empty input checks an empty
    // 16-bit integer field.
    switch (choice >> 4 & 3) {
        case 0:
            integer_field(in, choice);
            break;
        case 1:
            character_field(in);
            break;
        default:
            formatted(in, choice & 1);
            break;
    }
    return 0;
}
