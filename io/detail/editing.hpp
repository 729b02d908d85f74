// Field editing: one value into the columns of its field, or out of them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include <talix/io/values.hpp>

namespace talix::io::detail {

// Right-justified, a minus sign before a negative value; asterisks when the
// value does not fit.
void edit_integer(std::span<char> field, std::int32_t value);

// The columns a value needs, its minus sign included.
std::int32_t integer_width(std::int32_t value);

// w columns for a value of length L: w - L blanks and the value, or its
// leftmost w characters.
void edit_chars(std::span<char> field, std::string_view value);

// The integer in `columns` (the field's columns that the record has). A
// comma ends the field early; `used` tells how many columns it took, the
// comma included. Returns 0 or the error number.
std::int16_t read_integer(std::string_view columns, bool blanks_as_zeros, Kind kind, std::int32_t& value,
                          std::int32_t& used);

// A character variable from a field of `width` columns (blank beyond the
// record): the rightmost L of w columns, or the w columns and blanks.
void read_chars(std::string_view columns, std::int32_t width, std::span<char> variable);

}  // namespace talix::io::detail
