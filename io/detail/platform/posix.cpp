#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>

#include "io/detail/platform.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::platform {

namespace {

// A call interrupted by a signal is made again; a failure is given as
// its negative errno.
template <class F>
long retrying(F call) {
    long n;
    do n = call();
    while (n < 0 && errno == EINTR);
    return n < 0 ? -errno : n;
}

int sys_open(const char* path, Rights rights, Create create) {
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
int sys_open_to_inspect(const char* path) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
}

long sys_read(int fd, void* buf, std::size_t n) {
    return retrying([&] { return ::read(fd, buf, n); });
}
long sys_write(int fd, const void* buf, std::size_t n) {
    return retrying([&] { return ::write(fd, buf, n); });
}
long sys_pread(int fd, void* buf, std::size_t n, std::int64_t off) {
    return retrying([&] { return ::pread(fd, buf, n, off); });
}
long sys_pwrite(int fd, const void* buf, std::size_t n, std::int64_t off) {
    return retrying([&] { return ::pwrite(fd, buf, n, off); });
}
int sys_truncate(int fd, std::int64_t length) { return ::ftruncate(fd, length) < 0 ? -errno : 0; }

int sys_info(int fd, FileInfo* out) {
    struct stat st;
    if (::fstat(fd, &st) < 0) return -errno;
    out->device = st.st_dev;
    out->inode = st.st_ino;
    out->size = S_ISREG(st.st_mode) ? st.st_size : 0;
    out->directory = S_ISDIR(st.st_mode);
    out->regular = S_ISREG(st.st_mode);
    return 0;
}

int sys_close(int fd) { return ::close(fd) < 0 ? -errno : 0; }
int sys_remove(const char* path) { return ::unlink(path) < 0 ? -errno : 0; }
bool sys_exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}
bool sys_writable(const char* path) { return ::access(path, W_OK) == 0; }
bool sys_is_terminal(int fd) { return ::isatty(fd) == 1; }

void sys_random(void* buf, std::size_t n) {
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

const char* sys_device_path(SystemDevice d) {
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

// A process started with fd 0, 1 or 2 closed would give that number to the
// first file it opens, and the console would then read or write that file.
int sys_start_up() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    for (int fd = standard_input; fd <= standard_error; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is taken: this one, as those below it are open.
        if (::open("/dev/null", fd == standard_input ? O_RDONLY : O_WRONLY) < 0) return -errno;
    }
    return 0;
}
void sys_binary_standard_streams() {}  // POSIX streams never translate
[[noreturn]] void sys_exit(int status) { ::_exit(status); }

std::int16_t sys_open_error(int failure) {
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

bool sys_open_refused(int failure) {
    return failure == -EACCES || failure == -EPERM || failure == -EROFS || failure == -EISDIR ||
           failure == -ETXTBSY;
}

std::int16_t sys_write_error(long failure) {
    if (failure == -ENOSPC || failure == -EDQUOT || failure == -EFBIG || failure == 0)
        return error::disk_full;
    return error::write_refused;
}

bool sys_remove_refused(int failure) {
    return failure == -EACCES || failure == -EPERM || failure == -EBUSY || failure == -EROFS;
}

const char* sys_failure_text(int failure) { return std::strerror(-failure); }

int sys_open_directory(const char* path) {
    return static_cast<int>(retrying([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
}

// The kernel's records are longer than the names they carry, so the names
// are moved to the front of the same buffer.
long sys_read_directory(int fd, char* buf, std::size_t n) {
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

}  // namespace

const Calls system_calls = {
    .open = sys_open,
    .open_to_inspect = sys_open_to_inspect,
    .read = sys_read,
    .write = sys_write,
    .pread = sys_pread,
    .pwrite = sys_pwrite,
    .truncate = sys_truncate,
    .info = sys_info,
    .close = sys_close,
    .remove = sys_remove,
    .exists = sys_exists,
    .writable = sys_writable,
    .is_terminal = sys_is_terminal,
    .random = sys_random,
    .device_path = sys_device_path,
    .drives_and_network_names = false,
    .start_up = sys_start_up,
    .binary_standard_streams = sys_binary_standard_streams,
    .exit = sys_exit,
    .open_directory = sys_open_directory,
    .read_directory = sys_read_directory,
    .open_error = sys_open_error,
    .open_refused = sys_open_refused,
    .write_error = sys_write_error,
    .remove_refused = sys_remove_refused,
    .failure_text = sys_failure_text,
};

Calls os = system_calls;

}  // namespace talix::io::platform
