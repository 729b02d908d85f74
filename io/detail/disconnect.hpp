// Disconnecting units.
#pragma once

#include <cstdint>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"

namespace talix::io::detail {

std::int16_t close_connection(Connection&, CloseStatus, bool status_given);

// At program end: every unit with its default close status. Returns the
// first failure (a buffered record that could not be written), naming its
// file in `failed`; the other units are closed all the same.
std::int16_t close_all_units(Name& failed);

// 0, or error::delete_refused when the system refused for lack of access;
// a file already gone is no failure.
std::int16_t remove_file(const char* path);

}  // namespace talix::io::detail
