/*
 * Replaces entries of the system call table `os` with fakes that serve one shared console of
 * strings, so that code on the I/O layer runs without a real terminal. start clears the layer's
 * state, fills the table and only then starts the console; start_with_code_page builds on it.
 * finish closes the units, clears the state and restores the real table.
 */
#include "support.hpp"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "io/detail/code_page_setting.hpp"
#include "io/detail/console.hpp"
#include "io/detail/console_edge.hpp"
#include "io/detail/file_name_question.hpp"
#include "io/detail/file_system_names.hpp"
#include "io/detail/names.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/program.hpp"
#include "io/detail/units.hpp"

namespace talix::io::testing {

using platform::os;

namespace {

Console the_console;
std::string the_code_page, the_terminal_set;

long fake_read(int fd, void* buf, std::size_t n) {
    if (fd != platform::standard_input) return platform::system_calls.read(fd, buf, n);
    Console& c = the_console;
    std::size_t left = c.input.size() - c.read_at;
    if (c.terminal) {
        // With input "ab\ncd" the first read gives 3 bytes, the next 2, and then 0, the end of
        // input. A smaller `n` splits a line, and the rest comes with the next read.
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

const char* fake_environment(const char* name) {
    if (name != code_page_variable) return platform::system_calls.environment(name);
    // A null pointer stands for an unset variable, as with getenv.
    return the_code_page.empty() ? nullptr : the_code_page.c_str();
}

const char* fake_terminal_set() { return the_terminal_set.c_str(); }
bool console_shows_it(const char*) { return true; }
bool console_leaves_it(const char*) { return false; }

[[noreturn]] void throwing_exit(int status) { throw Exit{status}; }

// Closes through the real table, so entries replaced in `os` play no part; the test process keeps
// its own standard descriptors.
void forget_layer() {
    detail::for_each_connection([](detail::Connection& c) {
        if (c.stream.fd > platform::standard_error) platform::system_calls.close(c.stream.fd);
    });
    detail::reset_units();
    detail::reset_console();
    detail::reset_program();
    detail::reset_console_edge();
    detail::reset_file_system_names();
    detail::keep_arguments(0, nullptr);
}

}  // namespace

Console& start(std::string input, bool terminal, int argc, char** argv) {
    forget_layer();
    // Copying the whole table first drops whatever an earlier test replaced.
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

Console& start_with_code_page(std::string code_page, std::string terminal_set, std::string input,
                              bool terminal, bool system_console) {
    Console& c = start(std::move(input), terminal);
    the_code_page = std::move(code_page);
    the_terminal_set = std::move(terminal_set);
    os.environment = fake_environment;
    os.terminal_character_set = fake_terminal_set;
    os.console_shows_code_page = system_console ? console_shows_it : console_leaves_it;
    // start has put the real environment call back and started the console without these settings,
    // so the fakes go in after it, and the console is reset and started again.
    detail::take_code_page_setting();
    detail::reset_console();
    detail::start_console();
    return c;
}

Console& console() { return the_console; }

void finish() {
    // Runs while the fakes are still in place, so that output written on closing lands in
    // the_console, which stays readable afterwards.
    detail::close_everything();
    forget_layer();
    os = platform::system_calls;
}

std::filesystem::path scratch_directory(const char* prefix) {
    std::random_device random;
    for (;;) {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        // False means the name was taken, so another number is drawn; other failures throw.
        if (std::filesystem::create_directory(dir)) return dir;
    }
}

}  // namespace talix::io::testing
