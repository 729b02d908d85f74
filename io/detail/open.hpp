// Connecting a unit to a file or device.
#pragma once

#include <cstdint>

#include "io/detail/internal.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/statement.hpp"

namespace talix::io::detail {

// The open algorithm; names the file in the statement for its report.
std::int16_t open_unit(Unit, const OpenSpec&, Statement&);

// The error number of a failed system open (a negative failure of the system).
std::int16_t open_error(int result, OpenStatus status);

// What an open in the mode asks of the system.
// A read or write on a unit that is not connected opens it first.
std::int16_t open_implicitly(Unit, bool formatted, bool for_write, Statement&);

}  // namespace talix::io::detail
