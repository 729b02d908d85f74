#include "support.hpp"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "io/detail/console.hpp"
#include "io/detail/names.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/program.hpp"
#include "io/detail/units.hpp"

namespace talix::io::testing {

using platform::os;

namespace {

Console the_console;

long fake_read(int fd, void* buf, std::size_t n) {
    if (fd != platform::standard_input) return platform::system_calls.read(fd, buf, n);
    Console& c = the_console;
    std::size_t left = c.input.size() - c.read_at;
    if (c.terminal) {
        std::size_t lf = c.input.find('\n', c.read_at);
        if (lf != std::string::npos) left = lf + 1 - c.read_at;
    }
    std::size_t k = std::min(left, n);
    std::memcpy(buf, c.input.data() + c.read_at, k);
    c.read_at += k;
    return static_cast<long>(k);
}

long fake_write(int fd, const void* buf, std::size_t n) {
    const char* p = static_cast<const char*>(buf);
    if (fd == platform::standard_output)
        the_console.out.append(p, n);
    else if (fd == platform::standard_error)
        the_console.err.append(p, n);
    else
        return platform::system_calls.write(fd, buf, n);
    return static_cast<long>(n);
}

bool fake_is_terminal(int fd) { return fd <= platform::standard_output && the_console.terminal; }

[[noreturn]] void throwing_exit(int status) { throw Exit{status}; }

void forget_layer() {
    detail::for_each_connection([](detail::Connection& c) {
        if (c.stream.fd > platform::standard_error) platform::system_calls.close(c.stream.fd);
    });
    detail::reset_units();
    detail::reset_console();
    detail::reset_program();
    detail::keep_arguments(0, nullptr);
}

}  // namespace

Console& start(std::string input, bool terminal, int argc, char** argv) {
    forget_layer();
    os = platform::system_calls;
    os.read = fake_read;
    os.write = fake_write;
    os.is_terminal = fake_is_terminal;
    os.exit = throwing_exit;
    the_console = Console{std::move(input), {}, {}, terminal, 0};
    detail::keep_arguments(argc, argv);
    detail::start_console();
    return the_console;
}

void finish() {
    detail::close_everything();
    forget_layer();
    os = platform::system_calls;
}

std::filesystem::path scratch_directory(const char* prefix) {
    std::random_device random;
    for (;;) {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        if (std::filesystem::create_directory(dir)) return dir;
    }
}

}  // namespace talix::io::testing
