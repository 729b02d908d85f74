// Random bytes from getentropy, which most POSIX systems have: at most 256
// bytes a call.
#include <unistd.h>

#include <algorithm>

#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

namespace {
constexpr std::size_t most_a_call = 256;
}

void random(void* buf, std::size_t n) {
    auto* p = static_cast<unsigned char*>(buf);
    while (n > 0) {
        std::size_t part = std::min(n, most_a_call);
        if (::getentropy(p, part) < 0) return;  // callers retry with a new name if one is taken
        p += part;
        n -= part;
    }
}

}  // namespace talix::io::platform::this_system
