// Disconnecting units.
#pragma once

#include <cstdint>

#include "io/units.hpp"

namespace io::detail {

std::int16_t close_connection(Connection&, CloseStatus, bool status_given);

// At program end: every unit with its default close status, failures ignored.
void close_all_units();

}  // namespace io::detail
