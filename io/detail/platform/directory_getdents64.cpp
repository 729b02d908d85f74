// A directory read by getdents64, which Linux has: many entries a call,
// with no stream of the C library's to keep.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "io/detail/platform/retrying.hpp"
#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

int open_directory(const char* path) {
    return static_cast<int>(retrying([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
}

// The kernel's records are longer than the names they carry, so the names
// are moved to the front of the same buffer.
long read_directory(int fd, char* buf, std::size_t n) {
    long got = retrying([&] { return ::getdents64(fd, buf, n); });
    if (got <= 0) return got;
    std::size_t names = 0;
    for (long at = 0; at < got;) {
        unsigned short length;
        std::memcpy(&length, buf + at + offsetof(dirent64, d_reclen), sizeof length);
        const char* name = buf + at + offsetof(dirent64, d_name);
        std::size_t size = std::strlen(name) + 1;
        std::memmove(buf + names, name, size);
        names += size;
        at += length;
    }
    return static_cast<long>(names);
}

int close_directory(int fd) { return ::close(fd) < 0 ? -errno : 0; }

}  // namespace talix::io::platform::this_system
