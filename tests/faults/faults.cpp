// Injected faults for test builds of the programs. Linked into a test-only
// copy of a program (memtes_faults, ...), it reads TALIX_FAULT when the
// program starts and puts failing calls into the layer's table of system
// calls:
//
//   TALIX_FAULT=pwrite:2:ENOSPC      the 2nd pwrite to a file fails with ENOSPC
//   TALIX_FAULT=pread:1:EIO,open:3:EACCES
//
// Calls: open, read, write, pread, pwrite. Only calls on files count: the
// console's standard input, output and error are never failed. The shipped
// programs do not contain this file and read no environment variable.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/detail/platform.hpp"

namespace io = talix::io;

namespace {

using io::platform::os;
using io::platform::system_calls;

enum Call { open_call, read_call, write_call, pread_call, pwrite_call, calls };
constexpr const char* call_names[calls] = {"open", "read", "write", "pread", "pwrite"};

struct Fault {
    long count = 0;    // calls made so far
    long fail_at = 0;  // the call that fails, 0 for none
    int error = 0;
};
Fault faults[calls];

// The call fails when it is the one asked for.
bool fails(Call c) { return faults[c].fail_at != 0 && ++faults[c].count == faults[c].fail_at; }

bool on_file(int fd) { return fd > io::platform::standard_error; }

int faulty_open(const char* path, io::platform::Rights a, io::platform::Create c) {
    if (fails(open_call)) return -faults[open_call].error;
    return system_calls.open(path, a, c);
}
long faulty_read(int fd, void* buf, std::size_t n) {
    if (on_file(fd) && fails(read_call)) return -faults[read_call].error;
    return system_calls.read(fd, buf, n);
}
long faulty_write(int fd, const void* buf, std::size_t n) {
    if (on_file(fd) && fails(write_call)) return -faults[write_call].error;
    return system_calls.write(fd, buf, n);
}
long faulty_pread(int fd, void* buf, std::size_t n, std::int64_t at) {
    if (on_file(fd) && fails(pread_call)) return -faults[pread_call].error;
    return system_calls.pread(fd, buf, n, at);
}
long faulty_pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) {
    if (on_file(fd) && fails(pwrite_call)) return -faults[pwrite_call].error;
    return system_calls.pwrite(fd, buf, n, at);
}

int error_named(const std::string& name) {
    struct Named {
        const char* name;
        int value;
    };
    static constexpr Named errors[] = {{"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},
                                       {"EACCES", EACCES}, {"EPERM", EPERM},   {"EIO", EIO},
                                       {"EROFS", EROFS},   {"EBADF", EBADF}};
    for (const Named& e : errors)
        if (name == e.name) return e.value;
    return 0;
}

[[noreturn]] void bad_setting(const std::string& item) {
    std::fprintf(stderr, "TALIX_FAULT: cannot read \"%s\" (want call:n:ERRNO)\n", item.c_str());
    std::exit(2);
}

// The table is filled before any dynamic initialisation (it is a constant),
// so this runs after it, whatever the order of the files.
struct Install {
    Install() {
        const char* setting = std::getenv("TALIX_FAULT");
        if (!setting) return;
        std::string text = setting;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find(',', at);
            if (end == std::string::npos) end = text.size();
            std::string item = text.substr(at, end - at);
            at = end + 1;
            std::size_t c1 = item.find(':'), c2 = item.rfind(':');
            if (c1 == std::string::npos || c2 == c1) bad_setting(item);
            std::string call = item.substr(0, c1);
            long n = std::strtol(item.substr(c1 + 1, c2 - c1 - 1).c_str(), nullptr, 10);
            int error = error_named(item.substr(c2 + 1));
            int k = 0;
            while (k < calls && call != call_names[k]) ++k;
            if (k == calls || n < 1 || error == 0) bad_setting(item);
            faults[k] = {0, n, error};
        }
        os.open = faulty_open;
        os.read = faulty_read;
        os.write = faulty_write;
        os.pread = faulty_pread;
        os.pwrite = faulty_pwrite;
    }
};
Install install;

}  // namespace
