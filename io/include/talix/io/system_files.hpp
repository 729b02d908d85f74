// Files and standard streams as the system gives them, outside the layer's
// units: for a program that looks into files without connecting or changing
// them (as talix-inspect does). Each call goes through the layer's own calls
// of the system, so the layer's tests can fail it like any other.
//
// A call that can fail returns a negative failure of the system;
// `failure_text` says it in words.
#pragma once

#include <cstddef>
#include <cstdint>

#include <talix/io/file_info.hpp>
#include <talix/io/language.hpp>

namespace talix::io {

// Read-only, and without waiting: a FIFO or a terminal never holds it up. A
// directory may open too, so that it can be told from a missing file. A
// descriptor, or a failure.
int open_read_only(const char* path);
int file_info(int fd, FileInfo& info);  // 0, or a failure
// Up to n bytes from byte `offset` on: their count, 0 at the end, or a failure.
long read_at(int fd, void* into, std::size_t n, std::int64_t offset);
void close_file(int fd);

bool is_writable(const char* path);    // an existing file this process may write
bool means_no_such_file(int failure);  // of a failed open
const char* failure_text(int failure);

// Their bytes pass unchanged on every system: no line ends added or taken.
void binary_standard_streams();

// Argument `index` of the command line `argv` that main was given, as the
// file system spells names: as it stands on POSIX; on Windows from the wide
// command line, whose letters the C runtime's own arguments lose.
const char* system_argument(char** argv, int index);

}  // namespace talix::io
