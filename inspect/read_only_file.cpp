#include "inspect/read_only_file.hpp"

#include "io/detail/platform.hpp"
#include "io/errors.hpp"

namespace inspect {

using io::platform::os;

bool open_read_only(const std::string& path, ReadOnlyFile& file, std::string& error) {
    file = ReadOnlyFile{};
    int fd = os.open_to_inspect(path.c_str());
    if (fd < 0) {
        file.missing = os.open_error(fd) == io::error::file_not_found;
        error = os.failure_text(fd);
        return false;
    }
    io::platform::FileInfo info;
    if (int failure = os.info(fd, &info); failure < 0) {
        error = os.failure_text(failure);
        os.close(fd);
        return false;
    }
    if (!info.regular) {
        error = info.directory ? "is a directory" : "not a regular file";
        os.close(fd);
        return false;
    }
    file.fd = fd;
    file.size = info.size;
    file.device = info.device;
    file.inode = info.inode;
    return true;
}

void close_file(ReadOnlyFile& file) {
    if (file.fd >= 0) os.close(file.fd);
    file.fd = -1;
}

std::int64_t read_at(const ReadOnlyFile& file, std::int64_t offset, void* into, std::int64_t n) {
    auto* p = static_cast<char*>(into);
    std::int64_t done = 0;
    while (done < n) {
        long got = os.pread(file.fd, p + done, static_cast<std::size_t>(n - done), offset + done);
        if (got < 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace inspect
