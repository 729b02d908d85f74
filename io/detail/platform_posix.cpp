/*
 * Wraps POSIX calls as plain functions and gathers them in a table of function pointers. Calls
 * made through `os` use a mutable copy, so an entry can be replaced there while `system_calls`
 * keeps the original. Where a wrapper can report failure by number, it returns a negative errno,
 * taken at once before another call can change it.
 */
#include "io/detail/platform.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace io::platform {

namespace {

int sys_open(const char* path, Access access, Create create) {
    int flags = O_CLOEXEC;
    switch (access) {
        case Access::read:
            flags |= O_RDONLY;
            break;
        case Access::write:
            flags |= O_WRONLY;
            break;
        case Access::read_write:
            flags |= O_RDWR;
            break;
    }
    // With must_exist neither flag is added, so a missing file fails with -ENOENT; O_EXCL makes a
    // name already taken fail with -EEXIST.
    if (create == Create::must_not_exist) flags |= O_CREAT | O_EXCL;
    if (create == Create::either) flags |= O_CREAT;
    int fd;
    do fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

// Only EINTR repeats the call. A short count is returned as it is, so 3 bytes moved out of 10
// gives 3.
template <class F>
long retrying(F call) {
    long n;
    do n = call();
    while (n < 0 && errno == EINTR);
    return n < 0 ? -errno : n;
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
    // Only a regular file's st_size is taken as a length; a pipe, terminal or directory reports 0.
    out->size = S_ISREG(st.st_mode) ? st.st_size : 0;
    out->directory = S_ISDIR(st.st_mode);
    return 0;
}

// Not repeated on EINTR: Linux has already released the descriptor by then, and a second close
// could hit a file newly given the same number.
int sys_close(int fd) { return ::close(fd) < 0 ? -errno : 0; }
int sys_remove(const char* path) { return ::unlink(path) < 0 ? -errno : 0; }
bool sys_exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}
bool sys_is_terminal(int fd) { return ::isatty(fd) == 1; }

void sys_random(void* buf, std::size_t n) {
    auto* p = static_cast<unsigned char*>(buf);
    while (n > 0) {
        ssize_t got = ::getrandom(p, n, 0);
        // getrandom may deliver fewer bytes than asked, so the loop goes on from where it stopped.
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            return;  // callers retry with a new name if one is taken
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
}

// With the signal ignored, a write to a pipe without a reader returns -EPIPE instead of killing
// the process.
void sys_ignore_broken_pipe() { ::signal(SIGPIPE, SIG_IGN); }
[[noreturn]] void sys_exit(int status) { ::_exit(status); }

}  // namespace

// Entries are matched to the members of Calls by position, so both orders must change together.
const Calls system_calls = {
    sys_open,  sys_read,   sys_write,  sys_pread,       sys_pwrite, sys_truncate,           sys_info,
    sys_close, sys_remove, sys_exists, sys_is_terminal, sys_random, sys_ignore_broken_pipe, sys_exit,
};

Calls os = system_calls;

}  // namespace io::platform
