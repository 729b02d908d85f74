// The only place where the layer calls the operating system. Every call goes
// through the table `os`, so that a test can put its own function in an
// entry (a write that finds the disk full, a read that fails) and put the
// default back from `system_calls` afterwards.
//
// Calls that can fail return a negative errno value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace io::platform {

enum class Access : std::uint8_t { read, write, read_write };
enum class Create : std::uint8_t { must_exist, must_not_exist, either };

struct FileInfo {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    bool directory = false;
};

struct Calls {
    int (*open)(const char* path, Access, Create);
    long (*read)(int fd, void* buf, std::size_t n);
    long (*write)(int fd, const void* buf, std::size_t n);
    long (*pread)(int fd, void* buf, std::size_t n, std::int64_t offset);
    long (*pwrite)(int fd, const void* buf, std::size_t n, std::int64_t offset);
    int (*truncate)(int fd, std::int64_t length);
    int (*info)(int fd, FileInfo*);
    int (*close)(int fd);
    int (*remove)(const char* path);
    bool (*exists)(const char* path);
    bool (*is_terminal)(int fd);
    void (*random)(void* buf, std::size_t n);
    // Before anything else: each of fds 0, 1, 2 that is closed is opened on
    // the null device, and a write that fails returns its error instead of
    // ending the process by a signal. 0, or a negative errno.
    int (*start_up)();
    void (*exit)(int status);  // never returns
    // A directory's entries, read in turn: each read fills `buf` with whole
    // names, each ended by a NUL, and gives their bytes, 0 after the last.
    // The handle is given back with `close`.
    int (*open_directory)(const char* path);
    long (*read_directory)(int handle, char* buf, std::size_t n);
};

extern Calls os;
extern const Calls system_calls;

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

}  // namespace io::platform
