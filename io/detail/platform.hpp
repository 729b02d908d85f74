// The only place where the layer calls the operating system. Every call goes
// through the table `os`, so that a test can put its own function in an
// entry (a write that finds the disk full, a read that fails) and put the
// default back from `system_calls` afterwards. Each system has a file of its
// own that fills the table: platform_posix.cpp, platform_windows.cpp.
//
// Calls that can fail return a negative failure of the system (an errno
// value, a Windows error code); only the table's own entries tell what a
// failure means for the layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talix::io::platform {

enum class Rights : std::uint8_t { read, write, read_write };  // what an open asks for
enum class Create : std::uint8_t { must_exist, must_not_exist, either };
// The system's devices that the layer's device names stand for.
enum class SystemDevice : std::uint8_t { null, serial, printer, aux };

struct FileInfo {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // with `device`, the same for every name of one file
    std::int64_t size = 0;
    bool directory = false;
    bool regular = false;
};

struct Calls {
    int (*open)(const char* path, Rights, Create);
    // Read-only, and without waiting: a FIFO or a terminal never holds it up.
    int (*open_to_inspect)(const char* path);
    long (*read)(int fd, void* buf, std::size_t n);
    long (*write)(int fd, const void* buf, std::size_t n);
    long (*pread)(int fd, void* buf, std::size_t n, std::int64_t offset);
    long (*pwrite)(int fd, const void* buf, std::size_t n, std::int64_t offset);
    int (*truncate)(int fd, std::int64_t length);
    int (*info)(int fd, FileInfo*);
    int (*close)(int fd);
    int (*remove)(const char* path);
    bool (*exists)(const char* path);
    bool (*writable)(const char* path);  // an existing file this process may write
    bool (*is_terminal)(int fd);
    void (*random)(void* buf, std::size_t n);
    const char* (*device_path)(SystemDevice);
    // Whether a name may start with a drive letter ("C:") or a network name
    // ("\\server\share"): this system's own, or nothing it can map.
    bool drives_and_network_names;
    // Before anything else: each of fds 0, 1, 2 that is closed is opened on
    // the null device, the standard streams pass their bytes unchanged, and
    // a write that fails returns its failure instead of ending the process
    // by a signal. 0, or a negative failure.
    int (*start_up)();
    void (*binary_standard_streams)();  // their bytes pass unchanged: no line ends added
    void (*exit)(int status);           // never returns
    // A directory's entries, read in turn: each read fills `buf` with whole
    // names, each ended by a NUL, and gives their bytes, 0 after the last.
    // The handle is given back with `close`.
    int (*open_directory)(const char* path);
    long (*read_directory)(int handle, char* buf, std::size_t n);

    // What a failure means for the layer: the error number of a failed open
    // (file_exists when the file was to be new), whether an open was refused
    // only for its mode, the error number of a failed write (0 written: the
    // disk is full), whether a deletion was refused; and a failure in words.
    std::int16_t (*open_error)(int failure);
    bool (*open_refused)(int failure);
    std::int16_t (*write_error)(long failure);
    bool (*remove_refused)(int failure);
    const char* (*failure_text)(int failure);
};

extern Calls os;
extern const Calls system_calls;

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

}  // namespace talix::io::platform
