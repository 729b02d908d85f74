// Injected faults for test builds of the programs. Linked into a test-only
// copy of a program (memtes_faults, ...), it reads TALIX_FAULT when the
// program starts and puts failing calls into the layer's table of system
// calls:
//
//   TALIX_FAULT=pwrite:2:ENOSPC      the 2nd pwrite to a file fails with ENOSPC
//   TALIX_FAULT=pread:1:EIO,open:3:EACCES
//
// Any call of the table that can fail may be named (TALIX_PLATFORM_FALLIBLE
// in io/detail/platform.hpp). The call asked for fails as the system's would:
// one that gives a count, a descriptor or a status gives -ERRNO, a question
// answers no, a text is not there, and one that gives nothing does nothing. The console's bytes
// are never failed: a read or write on standard input, output or error is
// not counted. The shipped programs do not contain this file and read no
// environment variable.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "io/detail/platform.hpp"

namespace io = talix::io;

namespace {

using io::platform::Calls;
using io::platform::os;
using io::platform::system_calls;

#define TALIX_FAULT_CALL(name) name##_call,
enum Call { TALIX_PLATFORM_FALLIBLE(TALIX_FAULT_CALL) calls };
#undef TALIX_FAULT_CALL
#define TALIX_FAULT_NAME(name) #name,
constexpr const char* call_names[calls] = {TALIX_PLATFORM_FALLIBLE(TALIX_FAULT_NAME)};
#undef TALIX_FAULT_NAME

struct Fault {
    long count = 0;    // calls made so far
    long fail_at = 0;  // the call that fails, 0 for none
    int error = 0;
};
Fault faults[calls];

// The call fails when it is the one asked for.
bool fails(Call c) { return faults[c].fail_at != 0 && ++faults[c].count == faults[c].fail_at; }

bool moves_bytes(Call c) { return c == read_call || c == write_call || c == pread_call || c == pwrite_call; }

template <class First, class... Rest>
bool on_console(Call c, First first, Rest...) {
    if constexpr (std::is_same_v<First, int>)
        return moves_bytes(c) && first <= io::platform::standard_error;
    else
        return false;
}
bool on_console(Call) { return false; }

template <class R>
R failure(int error) {
    if constexpr (std::is_same_v<R, bool>)
        return false;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else if constexpr (!std::is_void_v<R>)
        return static_cast<R>(-error);
}

// The entry `member` of the table, failing as call `c`.
template <Call c, auto member>
struct Faulty;
template <Call c, class R, class... A, R (*Calls::*member)(A...)>
struct Faulty<c, member> {
    static R call(A... args) {
        if (!on_console(c, args...) && fails(c)) return failure<R>(faults[c].error);
        return (system_calls.*member)(args...);
    }
};

void install_faulty_calls() {
#define TALIX_FAULT_INSTALL(name) \
    if (faults[name##_call].fail_at != 0) os.name = Faulty<name##_call, &Calls::name>::call;
    TALIX_PLATFORM_FALLIBLE(TALIX_FAULT_INSTALL)
#undef TALIX_FAULT_INSTALL
}

int error_named(const std::string& name) {
    struct Named {
        const char* name;
        int value;
    };
    static constexpr Named errors[] = {
        {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG}, {"EACCES", EACCES}, {"EPERM", EPERM},
        {"EIO", EIO},       {"EROFS", EROFS},   {"EBADF", EBADF}, {"ENOENT", ENOENT}, {"EMFILE", EMFILE}};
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
        install_faulty_calls();
    }
};
Install install;

}  // namespace
