// A POSIX call interrupted by a signal is made again; a failure is given as
// its negative errno.
#pragma once

#include <cerrno>

#include "io/detail/internal.hpp"

namespace talix::io::platform {

template <class F>
long retrying(F call) {
    long n;
    do n = call();
    while (n < 0 && errno == EINTR);
    return n < 0 ? -errno : n;
}

}  // namespace talix::io::platform
