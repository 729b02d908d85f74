// Random bytes from getrandom, which Linux has.
#include <sys/random.h>

#include <cerrno>

#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

void random(void* buf, std::size_t n) {
    auto* p = static_cast<unsigned char*>(buf);
    while (n > 0) {
        ssize_t got = ::getrandom(p, n, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            return;  // callers retry with a new name if one is taken
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
}

}  // namespace talix::io::platform::this_system
