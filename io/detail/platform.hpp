// The only place where the layer calls the operating system. Every call goes
// through the table `os`, so that a test can put its own function in an
// entry (a write that finds the disk full, a read that fails) and put the
// default back from `system_calls` afterwards. The table is written once
// (platform/system_calls.cpp): each entry is the function of its name in
// `this_system`, which the files in platform/ that the build picks for the
// system define: windows.cpp, or posix.cpp with one file for each mechanism
// that POSIX systems do in ways of their own.
//
// Calls that can fail return a negative failure of the system (an errno
// value, a Windows error code); only the table's own entries tell what a
// failure means for the layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/detail/internal.hpp"
#include <talix/io/character_set.hpp>
#include <talix/io/file_info.hpp>

namespace talix::io::platform {

enum class Rights : std::uint8_t { read, write, read_write };  // what an open asks for
enum class Create : std::uint8_t { must_exist, must_not_exist, either };
// The system's devices that the layer's device names stand for.
enum class SystemDevice : std::uint8_t { null, serial, printer, aux };

using io::FileInfo;

struct Calls {
    // The calls that can fail.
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
    void (*random)(void* buf, std::size_t n);  // on failure the bytes stay as they are
    // Before anything else: each of fds 0, 1, 2 that is closed is opened on
    // the null device, the standard streams pass their bytes unchanged, and
    // a write that fails returns its failure instead of ending the process
    // by a signal. 0, or a negative failure.
    int (*start_up)();
    void (*binary_standard_streams)();  // their bytes pass unchanged: no line ends added
    // A directory's entries, read in turn: each read fills `buf` with whole
    // names, each ended by a NUL, and gives their bytes, 0 after the last.
    int (*open_directory)(const char* path);
    long (*read_directory)(int handle, char* buf, std::size_t n);
    int (*close_directory)(int handle);
    // Letters (TALIX_CODEPAGE): the variable's value, nullptr when unset; the
    // characters of a set of one byte a character, by its name as the layer
    // reads it (detail/code_page_names.hpp: a number's digits, or a set's own
    // name), false when the system converts no such set; whether the system's
    // console itself shows and takes the code page, so that the layer
    // converts nothing (a Windows console, whose code pages are then the
    // data's for the run).
    const char* (*environment)(const char* name);
    bool (*character_set)(const char* name, CodePage& into);
    bool (*console_shows_code_page)(const char* name);

    // What cannot fail: the end of the process, and the system's rules.
    void (*exit)(int status);  // never returns
    const char* (*device_path)(SystemDevice);
    // Whether a name may start with a drive letter ("C:") or a network name
    // ("\\server\share"): this system's own, or nothing it can map.
    bool (*drives_and_network_names)();
    // Whether the system takes names of its own for its devices wherever a
    // file's name is given ("NUL.TXT", "COM2": Windows), so that no disk file
    // of such a name can be reached through it.
    bool (*system_device_names)();
    // What a failure means for the layer: the error number of a failed open
    // (file_exists when the file was to be new), whether an open was refused
    // only for its mode, the error number of a failed write (0 written: the
    // disk is full), whether a deletion was refused; and a failure in words.
    std::int16_t (*open_error)(int failure);
    bool (*open_refused)(int failure);
    std::int16_t (*write_error)(long failure);
    bool (*remove_refused)(int failure);
    const char* (*failure_text)(int failure);
    // The name of the terminal's set as character_set takes it, or "UTF-8";
    // and the giving back of what console_shows_code_page changed, done last
    // at every exit.
    const char* (*terminal_character_set)();
    void (*give_back_console)();
    // File names and command-line arguments, as the table takes and gives
    // them: in the terminal's set (true: POSIX, by the locale), or else in
    // UTF-8 (Windows, whose wide calls the table makes); the code page the
    // layer's names are in when TALIX_CODEPAGE is unset (nullptr: the
    // system's bytes as they stand); and argument `index` of `argv`, which
    // the program was started with or a test made.
    bool (*names_in_terminal_set)();
    const char* (*names_code_page)();
    const char* (*argument)(char** argv, int index);
};

// The table's entries by name, in its order (those that can fail, then the
// rest): X(name) for each.
// clang-format off
#define TALIX_PLATFORM_FALLIBLE(X)      \
    X(open)                             \
    X(open_to_inspect)                  \
    X(read)                             \
    X(write)                            \
    X(pread)                            \
    X(pwrite)                           \
    X(truncate)                         \
    X(info)                             \
    X(close)                            \
    X(remove)                           \
    X(exists)                           \
    X(writable)                         \
    X(is_terminal)                      \
    X(random)                           \
    X(start_up)                         \
    X(binary_standard_streams)          \
    X(open_directory)                   \
    X(read_directory)                   \
    X(close_directory)                  \
    X(environment)                      \
    X(character_set)                    \
    X(console_shows_code_page)
#define TALIX_PLATFORM_INFALLIBLE(X)    \
    X(exit)                             \
    X(device_path)                      \
    X(drives_and_network_names)         \
    X(system_device_names)              \
    X(open_error)                       \
    X(open_refused)                     \
    X(write_error)                      \
    X(remove_refused)                   \
    X(failure_text)                     \
    X(terminal_character_set)           \
    X(give_back_console)                \
    X(names_in_terminal_set)            \
    X(names_code_page)                  \
    X(argument)
// clang-format on

#define TALIX_PLATFORM_ONE(name) +1
inline constexpr std::size_t entries =
    0 TALIX_PLATFORM_FALLIBLE(TALIX_PLATFORM_ONE) TALIX_PLATFORM_INFALLIBLE(TALIX_PLATFORM_ONE);
#undef TALIX_PLATFORM_ONE
static_assert(sizeof(Calls) == entries * sizeof(void (*)()), "every entry of Calls is in the lists");

extern Calls os;
extern const Calls system_calls;

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

}  // namespace talix::io::platform
