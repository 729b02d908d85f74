// The devices by Linux's names for them.
#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

const char* device_path(SystemDevice d) {
    switch (d) {
        case SystemDevice::serial:
        case SystemDevice::aux:
            return "/dev/ttyS0";
        case SystemDevice::printer:
            return "/dev/lp0";
        case SystemDevice::null:
            break;
    }
    return "/dev/null";
}

}  // namespace talix::io::platform::this_system
