// The exit status of a program that the layer ends on a failure: the I/O
// error termination, lost console output, a code page setting refused.
#pragma once

#include "io/detail/internal.hpp"

namespace talix::io::detail {

inline constexpr int error_status = 1;

}  // namespace talix::io::detail
