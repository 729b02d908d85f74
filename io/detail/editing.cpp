/*
 * Converts single values to and from fixed-width columns, integers as text in radix 2 to 36 and
 * characters as they stand. Output fills the whole span it is given, so the caller picks the
 * width, which integer_width can supply. Input takes the columns the record has and makes up for a
 * short record itself. Nothing is kept between calls.
 */
#include "io/detail/editing.hpp"

#include <algorithm>
#include <cstring>

#include <talix/io/errors.hpp>

namespace talix::io::detail {

void edit_integer(std::span<char> field, std::int32_t value) {
    char digits[12];
    std::int32_t n = 0;
    // Widened before negating, because -2147483648 has no positive counterpart in 32 bits.
    std::int64_t v = value < 0 ? -static_cast<std::int64_t>(value) : value;
    // Digits come out lowest first and are placed from the right end of the field below. Testing
    // after the first digit gives zero its one digit; the longest result, -2147483648, takes 11 of
    // the 12 places.
    do digits[n++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) > 0);
    if (value < 0) digits[n++] = '-';
    auto w = static_cast<std::int32_t>(field.size());
    if (n > w) {
        std::fill(field.begin(), field.end(), '*');
        return;
    }
    std::fill(field.begin(), field.end() - n, ' ');
    for (std::int32_t i = 0; i < n; ++i) field[w - 1 - i] = digits[i];
}

std::int32_t integer_width(std::int32_t value) {
    std::int32_t w = value < 0 ? 2 : 1;
    for (std::int64_t v = value < 0 ? -std::int64_t{value} : value; v >= 10; v /= 10) ++w;
    return w;
}

void edit_chars(std::span<char> field, std::string_view value) {
    std::size_t w = field.size();
    if (w >= value.size()) {
        std::fill_n(field.begin(), w - value.size(), ' ');
        std::copy(value.begin(), value.end(), field.begin() + static_cast<std::ptrdiff_t>(w - value.size()));
    } else {
        std::copy_n(value.begin(), w, field.begin());
    }
}

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    // Above the largest radix, 36, so the caller's one test against the radix also rejects
    // characters that are no digit, a sign after the first place included.
    return 99;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// `used` is set even when an error is returned, `value` only on success. An empty or blank field
// reads as 0.
std::int16_t read_integer(std::string_view columns, bool blanks_as_zeros, Kind kind, std::int32_t& value,
                          std::int32_t& used) {
    std::size_t comma = columns.find(',');
    used = static_cast<std::int32_t>(comma == std::string_view::npos ? columns.size() : comma + 1);
    std::string_view field = columns.substr(0, comma);

    // An optional sign, then decimal digits, or a decimal radix, '#' and
    // digits in that radix. Blanks before the first other character never
    // count; blanks after it count as zeros when asked.
    constexpr std::int64_t ceiling = std::int64_t{1} << 40;  // far beyond any 32-bit value
    bool negative = false, seen = false, radix_given = false, digits = false;
    std::int64_t radix = 10, magnitude = 0;
    for (char c : field) {
        if (is_blank(c)) {
            // With blanks as zeros "1 2" reads as 102, otherwise as 12.
            if (!seen || !blanks_as_zeros) continue;
            c = '0';
        }
        if (!seen && (c == '+' || c == '-')) {
            negative = c == '-';
            seen = true;
            continue;
        }
        seen = true;
        if (c == '#') {
            if (radix_given) return error::second_radix_mark;
            // "16#FF" and "#FF" both give 255; "0#1" is refused, since `digits` tells a written
            // zero from no radix at all. The sign seen earlier still holds.
            radix = digits ? magnitude : 16;
            if (radix < 2 || radix > 36) return error::bad_radix;
            radix_given = true;
            magnitude = 0;
            digits = false;
            continue;
        }
        int d = digit_value(c);
        if (d >= radix) return error::invalid_integer;
        // Capping keeps a long run of digits from overflowing 64 bits, and a capped value still
        // fails the range check below.
        magnitude = std::min(magnitude * radix + d, ceiling);
        digits = true;
    }
    std::int64_t v = negative ? -magnitude : magnitude;
    std::int64_t lo = kind == Kind::int16 ? -32768 : INT32_MIN;
    std::int64_t hi = kind == Kind::int16 ? 32767 : INT32_MAX;
    if (v < lo || v > hi) return error::integer_overflow;
    value = static_cast<std::int32_t>(v);
    return 0;
}

namespace {

// n columns from column `from` on into `to`; columns beyond the record are blank.
void copy_columns(std::string_view columns, std::size_t from, std::size_t n, char* to) {
    std::size_t have = from < columns.size() ? std::min(n, columns.size() - from) : 0;
    std::memcpy(to, columns.data() + from, have);
    std::memset(to + have, ' ', n - have);
}

}  // namespace

// From "ABCDE", width 5 into three characters gives "CDE"; if the record ends after "ABCD", it
// gives "CD" and a blank. A negative width counts as zero and blanks the variable.
void read_chars(std::string_view columns, std::int32_t width, std::span<char> variable) {
    auto w = static_cast<std::size_t>(std::max(width, 0));
    std::size_t length = variable.size();
    if (w >= length) {
        copy_columns(columns, w - length, length, variable.data());
    } else {
        copy_columns(columns, 0, w, variable.data());
        std::memset(variable.data() + w, ' ', length - w);
    }
}

}  // namespace talix::io::detail
