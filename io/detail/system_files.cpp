// The public calls on files outside the units (system_files.hpp), each
// one entry of the platform table.
#include "io/detail/platform.hpp"
#include <talix/io/errors.hpp>
#include <talix/io/system_files.hpp>

namespace talix::io {

using platform::os;

int open_read_only(const char* path) { return os.open_to_inspect(path); }
int file_info(int fd, FileInfo& info) { return os.info(fd, &info); }
long read_at(int fd, void* into, std::size_t n, std::int64_t offset) { return os.pread(fd, into, n, offset); }
void close_file(int fd) { os.close(fd); }

bool is_writable(const char* path) { return os.writable(path); }
// Decides by the error number that open_error gives for the failure, not by the raw system value.
bool means_no_such_file(int failure) { return os.open_error(failure) == error::file_not_found; }
const char* failure_text(int failure) { return os.failure_text(failure); }

void binary_standard_streams() { os.binary_standard_streams(); }

const char* system_argument(char** argv, int index) { return os.argument(argv, index); }

}  // namespace talix::io
