/*
 * Opens regular files for reading and reads from them at given offsets, turning the io layer's
 * negative results into a false return and a reason in text. A name or path is first resolved by
 * the io layer; whatever it settles on goes through open_read_only, where the kind of file is
 * checked.
 */
#include "inspect/read_only_file.hpp"

#include <talix/io/io.hpp>
#include <talix/io/system_files.hpp>

namespace io = talix::io;

namespace inspect {

namespace {
constexpr std::size_t path_capacity = 4096;  // the longest path this system takes
}

bool open_read_only(const std::string& path, ReadOnlyFile& file, std::string& error) {
    // Clears what an earlier use left behind. A descriptor still held here would be lost, not
    // closed, so callers close first.
    file = ReadOnlyFile{};
    int fd = io::open_read_only(path.c_str());
    if (fd < 0) {
        file.missing = io::means_no_such_file(fd);
        error = io::failure_text(fd);
        return false;
    }
    io::FileInfo info;
    if (int failure = io::file_info(fd, info); failure < 0) {
        error = io::failure_text(failure);
        io::close_file(fd);
        return false;
    }
    if (!info.regular) {
        error = info.directory ? "is a directory" : "not a regular file";
        io::close_file(fd);
        return false;
    }
    // Filled in once every check has passed, so after a failure fd is still -1 and close_file does
    // nothing.
    file.fd = fd;
    file.path = path;
    file.size = info.size;
    file.device = info.device;
    file.inode = info.inode;
    return true;
}

namespace {

// An absent file is still tried, so that the missing flag and the reason come from the open
// itself. For other outcomes exactly one of missing and name_refused is set.
bool open_found(const io::FileOnDisk& found, ReadOnlyFile& file, std::string& error) {
    if (found.lookup == io::Lookup::found || found.lookup == io::Lookup::absent)
        return open_read_only(std::string(found.path), file, error);
    file = ReadOnlyFile{};
    file.missing = found.lookup == io::Lookup::unspellable;
    file.name_refused = !file.missing;
    error = found.why;
    return false;
}

}  // namespace

bool open_named(std::string_view name, std::string_view directory, ReadOnlyFile& file, std::string& error) {
    char path[path_capacity];
    return open_found(io::find_file(name, path, directory), file, error);
}

bool open_given(std::string_view path, ReadOnlyFile& file, std::string& error) {
    char found[path_capacity];
    return open_found(io::find_system_file(path, found), file, error);
}

void close_file(ReadOnlyFile& file) {
    if (file.fd >= 0) io::close_file(file.fd);
    // Makes a second close harmless. The other fields stay, and read_pool uses size after closing.
    file.fd = -1;
}

std::int64_t read_at(const ReadOnlyFile& file, std::int64_t offset, void* into, std::int64_t n) {
    auto* p = static_cast<char*>(into);
    std::int64_t done = 0;
    // One read may return less than asked: for 1000 bytes, 600 and then 400 are joined. A result
    // of 0 means the end of the file, and an error discards the count so far.
    while (done < n) {
        long got = io::read_at(file.fd, p + done, static_cast<std::size_t>(n - done), offset + done);
        if (got < 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace inspect
