// Text files: lines of characters, each written with CR LF after it. On
// reading, a line ends at its LF, a CR before it is dropped, and Ctrl-Z or
// NUL bytes at the very end of the file are not data.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"

namespace talix::io::detail {

std::int16_t write_line(Connection&, std::string_view record);
std::int16_t read_text_line(Connection&, std::span<char> into, std::int32_t& length);

}  // namespace talix::io::detail
