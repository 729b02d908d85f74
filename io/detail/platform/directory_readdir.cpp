// A directory read by readdir, which every POSIX system has. Its stream is
// kept here by the descriptor that stands for it, until close_directory.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/detail/platform/retrying.hpp"
#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

namespace {

// The layer reads one directory at a time; a few more leave room.
constexpr int max_open_directories = 8;

struct Listing {
    DIR* stream = nullptr;
    const dirent* held = nullptr;  // read, but too long for the last buffer
};
Listing listings[max_open_directories];

Listing* listing_of(int handle) {
    for (Listing& l : listings)
        if (l.stream && ::dirfd(l.stream) == handle) return &l;
    return nullptr;
}

Listing* unused_listing() {
    for (Listing& l : listings)
        if (!l.stream) return &l;
    return nullptr;
}

}  // namespace

int open_directory(const char* path) {
    Listing* l = unused_listing();
    if (!l) return -EMFILE;
    long fd = retrying([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return static_cast<int>(fd);
    DIR* stream = ::fdopendir(static_cast<int>(fd));
    if (!stream) {
        int failure = -errno;
        ::close(static_cast<int>(fd));
        return failure;
    }
    *l = {stream, nullptr};
    return static_cast<int>(fd);
}

// A name that does not fit waits for the next read; one that would not fit
// an empty buffer fails, as the buffer is too small.
long read_directory(int handle, char* buf, std::size_t n) {
    Listing* l = listing_of(handle);
    if (!l) return -EBADF;
    std::size_t used = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = l->held ? l->held : ::readdir(l->stream);
        l->held = nullptr;
        if (!entry) return errno ? -errno : static_cast<long>(used);
        std::size_t size = std::strlen(entry->d_name) + 1;
        if (used + size > n) {
            l->held = entry;
            return used > 0 ? static_cast<long>(used) : -EINVAL;
        }
        std::memcpy(buf + used, entry->d_name, size);
        used += size;
    }
}

int close_directory(int handle) {
    Listing* l = listing_of(handle);
    if (!l) return -EBADF;
    int result = ::closedir(l->stream) < 0 ? -errno : 0;
    *l = {};
    return result;
}

}  // namespace talix::io::platform::this_system
