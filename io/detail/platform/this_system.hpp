// What the system's files in this folder define: each entry of the table,
// as a function of the entry's name and type.
#pragma once

#include <type_traits>

#include "io/detail/platform.hpp"

namespace talix::io::platform::this_system {

#define TALIX_PLATFORM_DECLARE(name) std::remove_pointer_t<decltype(Calls::name)> name;
TALIX_PLATFORM_FALLIBLE(TALIX_PLATFORM_DECLARE)
TALIX_PLATFORM_INFALLIBLE(TALIX_PLATFORM_DECLARE)
#undef TALIX_PLATFORM_DECLARE

}  // namespace talix::io::platform::this_system
