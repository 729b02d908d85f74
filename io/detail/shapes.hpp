// The common shapes of a formatted statement, done without the walk over
// the layout's items: a character field read from a text-file line that the
// buffer holds whole, straight into the variable; a console record of a
// skip or a text and one character field, made where it goes in the output
// buffer. Each gives what the walk gives, byte for byte; any other case,
// or one that does not fit, is left to the walk.
#pragma once

#include <cstdint>
#include <span>

#include "io/detail/units.hpp"
#include "io/layout.hpp"
#include "io/values.hpp"

namespace io::detail {

// Off, every statement takes the walk: the reference the shapes are compared with.
extern bool shapes_in_use;

// Whether the statement was done here; `code` is then its outcome.
bool write_shaped(Connection&, Layout, std::span<const Out>, std::int16_t& code);
bool read_shaped(Connection&, Layout, std::span<const In>, std::int16_t& code);

}  // namespace io::detail
