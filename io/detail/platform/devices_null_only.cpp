// The devices on a POSIX system whose serial line and printer have no name
// that every such system gives them: only the null device is known, and
// opening one of the others fails as for a file that is not there.
#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

const char* device_path(SystemDevice d) { return d == SystemDevice::null ? "/dev/null" : ""; }

}  // namespace talix::io::platform::this_system
