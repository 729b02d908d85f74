// The common shapes of a formatted statement, done without the walk over
// the layout's items: a character field read from a text-file line that the
// buffer holds whole, straight into the variable; a console record of a
// skip or a text and one character field, made where it goes in the output
// buffer; an unformatted read of a direct-access record that the window
// holds whole, straight from the window into the variables. Each gives what
// the general path gives, byte for byte; any other case, or one that does
// not fit, is left to the general path.
#pragma once

#include <cstdint>
#include <span>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"
#include <talix/io/io.hpp>
#include <talix/io/layout.hpp>
#include <talix/io/values.hpp>

namespace talix::io::detail {

// Off, every statement takes the walk: the reference the shapes are compared with.
extern bool shapes_in_use;

// Whether the statement was done here; `code` is then its outcome.
bool write_shaped(Connection&, Layout, std::span<const Out>, std::int16_t& code);
bool read_shaped(Connection&, Layout, std::span<const In>, std::int16_t& code);

// A whole read statement: done here only when it succeeds on a unit found
// among the recent ones, so that it has nothing to report; else the general
// path does the statement, positioning the unit as this may have already.
bool read_record_shaped(const Place&, Handling, const Form&, std::span<const In>, std::int16_t& code);

}  // namespace talix::io::detail
