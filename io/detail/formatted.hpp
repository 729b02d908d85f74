// Running a layout over the records of a formatted statement.
#pragma once

#include <cstdint>
#include <span>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"
#include <talix/io/layout.hpp>
#include <talix/io/values.hpp>

namespace talix::io::detail {

// `rec` is the record a statement on a direct-access file begins at.
std::int16_t write_formatted(Connection&, RecordNumber rec, Layout, std::span<const Out>);
std::int16_t read_formatted(Connection&, RecordNumber rec, Layout, std::span<const In>);

// Without a layout: a blank, then the values as they are, in records of at
// most 79 characters after the blank.
std::int16_t write_free_form(Connection&, RecordNumber rec, std::span<const Out>);

}  // namespace talix::io::detail
