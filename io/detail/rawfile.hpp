// Sequential unformatted and binary files: the values' bytes one after the
// other, with no framing.
#pragma once

#include <cstdint>
#include <span>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"
#include <talix/io/values.hpp>

namespace talix::io::detail {

std::int16_t write_raw(Connection&, std::span<const Out>);
std::int16_t read_raw(Connection&, std::span<const In>);

}  // namespace talix::io::detail
