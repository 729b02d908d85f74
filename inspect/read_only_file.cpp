#include "inspect/read_only_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/io.hpp"

namespace inspect {

namespace {
constexpr std::size_t path_capacity = 4096;  // the longest path this system takes
}

bool open_read_only(const std::string& path, ReadOnlyFile& file, std::string& error) {
    file = ReadOnlyFile{};
    // Non-blocking, so that naming a FIFO cannot make the open wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.open_errno = errno;
        error = std::strerror(file.open_errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) < 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
        ::close(fd);
        return false;
    }
    file.fd = fd;
    file.path = path;
    file.size = st.st_size;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    return true;
}

bool open_named(std::string_view name, std::string_view directory, ReadOnlyFile& file, std::string& error) {
    char path[path_capacity];
    io::FileOnDisk found = io::find_file(name, path, directory);
    if (found.lookup == io::Lookup::ambiguous || found.lookup == io::Lookup::refused) {
        file = ReadOnlyFile{};
        file.name_refused = true;
        error = found.why;
        return false;
    }
    return open_read_only(std::string(found.path), file, error);
}

void close_file(ReadOnlyFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
}

std::int64_t read_at(const ReadOnlyFile& file, std::int64_t offset, void* into, std::int64_t n) {
    auto* p = static_cast<char*>(into);
    std::int64_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(file.fd, p + done, static_cast<std::size_t>(n - done), offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace inspect
