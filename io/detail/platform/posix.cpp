// The platform on a POSIX system. This file holds only what POSIX.1-2008
// defines, so that it builds on every such system; what systems do in ways
// of their own is in a file named for the mechanism, which the build picks
// (random_*.cpp, directory_*.cpp, devices_*.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "io/detail/platform/retrying.hpp"
#include "io/detail/platform/this_system.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::platform::this_system {

int open(const char* path, Rights rights, Create create) {
    int flags = O_CLOEXEC;
    switch (rights) {
        case Rights::read:
            flags |= O_RDONLY;
            break;
        case Rights::write:
            flags |= O_WRONLY;
            break;
        case Rights::read_write:
            flags |= O_RDWR;
            break;
    }
    if (create == Create::must_not_exist) flags |= O_CREAT | O_EXCL;
    if (create == Create::either) flags |= O_CREAT;
    return static_cast<int>(retrying([&] { return ::open(path, flags, 0666); }));
}

// Non-blocking, so that naming a FIFO cannot make the open wait for a writer.
int open_to_inspect(const char* path) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
}

long read(int fd, void* buf, std::size_t n) {
    return retrying([&] { return ::read(fd, buf, n); });
}
long write(int fd, const void* buf, std::size_t n) {
    return retrying([&] { return ::write(fd, buf, n); });
}
long pread(int fd, void* buf, std::size_t n, std::int64_t off) {
    return retrying([&] { return ::pread(fd, buf, n, off); });
}
long pwrite(int fd, const void* buf, std::size_t n, std::int64_t off) {
    return retrying([&] { return ::pwrite(fd, buf, n, off); });
}
int truncate(int fd, std::int64_t length) { return ::ftruncate(fd, length) < 0 ? -errno : 0; }

int info(int fd, FileInfo* out) {
    struct stat st;
    if (::fstat(fd, &st) < 0) return -errno;
    out->device = st.st_dev;
    out->inode = st.st_ino;
    out->size = S_ISREG(st.st_mode) ? st.st_size : 0;
    out->directory = S_ISDIR(st.st_mode);
    out->regular = S_ISREG(st.st_mode);
    return 0;
}

int close(int fd) { return ::close(fd) < 0 ? -errno : 0; }
int remove(const char* path) { return ::unlink(path) < 0 ? -errno : 0; }
bool exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}
bool writable(const char* path) { return ::access(path, W_OK) == 0; }
bool is_terminal(int fd) { return ::isatty(fd) == 1; }

// A process started with fd 0, 1 or 2 closed would give that number to the
// first file it opens, and the console would then read or write that file.
int start_up() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    for (int fd = standard_input; fd <= standard_error; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is taken: this one, as those below it are open.
        if (::open("/dev/null", fd == standard_input ? O_RDONLY : O_WRONLY) < 0) return -errno;
    }
    return 0;
}
void binary_standard_streams() {}  // POSIX streams never translate
void exit(int status) { ::_exit(status); }

bool drives_and_network_names() { return false; }

bool system_device_names() { return false; }

std::int16_t open_error(int failure) {
    switch (-failure) {
        case ENOENT:
            return error::file_not_found;
        case EEXIST:
            return error::file_exists;
        case EMFILE:
        case ENFILE:
            return error::too_many_open_files;
        case ENAMETOOLONG:
        case ENOTDIR:
        case ELOOP:
        case EINVAL:
            return error::bad_file_name;
        default:
            return error::access_denied;
    }
}

bool open_refused(int failure) {
    return failure == -EACCES || failure == -EPERM || failure == -EROFS || failure == -EISDIR ||
           failure == -ETXTBSY;
}

std::int16_t write_error(long failure) {
    if (failure == -ENOSPC || failure == -EDQUOT || failure == -EFBIG || failure == 0)
        return error::disk_full;
    return error::write_refused;
}

bool remove_refused(int failure) {
    return failure == -EACCES || failure == -EPERM || failure == -EBUSY || failure == -EROFS;
}

const char* failure_text(int failure) { return std::strerror(-failure); }

const char* environment(const char* name) { return std::getenv(name); }

// A terminal here shows the bytes it is sent: the layer converts them.
bool console_shows_code_page(const char*) { return false; }
void give_back_console() {}

// Names are bytes here: what the locale's set makes of them is what ls shows.
bool names_in_terminal_set() { return true; }
const char* names_code_page() { return nullptr; }
const char* argument(char** argv, int index) { return argv[index]; }

}  // namespace talix::io::platform::this_system
