// The table, the same for every system: each entry is this system's
// function of its name. Both are constants before any code runs, so a test
// that replaces entries while the program starts finds them filled.
#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform {

#define TALIX_PLATFORM_ENTRY(name) .name = this_system::name,
constexpr Calls system_calls = {TALIX_PLATFORM_FALLIBLE(TALIX_PLATFORM_ENTRY)
                                    TALIX_PLATFORM_INFALLIBLE(TALIX_PLATFORM_ENTRY)};
#undef TALIX_PLATFORM_ENTRY

constinit Calls os = system_calls;

}  // namespace talix::io::platform
