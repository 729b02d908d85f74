// Files opened for reading only, never written, never created. Every read is
// bounded by the caller's buffer and by the file's size, whatever the bytes
// in the file say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace inspect {

struct ReadOnlyFile {
    int fd = -1;
    std::int64_t size = 0;
    std::uint64_t device = 0, inode = 0;
    bool missing = false;       // the open failed because there is no such file
    bool name_refused = false;  // the name means no single file
    std::string path;           // the file on disk
};

// Opens a regular file read-only. A FIFO, a device or a directory is refused
// without waiting on it. On failure: false, with the reason in `error`.
bool open_read_only(const std::string& path, ReadOnlyFile& file, std::string& error);
void close_file(ReadOnlyFile& file);

// The file that a program given `name` would open, found by the layer's own
// rule (io::find_file), opened as above. `name` is in the catalogue's code
// page (a data file's name), `directory` the file system's spelling, put
// before a relative name. A name that means no single file fails with the
// layer's reason; one that no file can have is missing.
bool open_named(std::string_view name, std::string_view directory, ReadOnlyFile& file, std::string& error);
// The same for a path given on the command line, in the file system's
// spelling already (io::find_system_file).
bool open_given(std::string_view path, ReadOnlyFile& file, std::string& error);

// Up to `n` bytes from byte `offset` on; fewer only at the end of the file.
// -1 on a read error.
std::int64_t read_at(const ReadOnlyFile& file, std::int64_t offset, void* into, std::int64_t n);

}  // namespace inspect
