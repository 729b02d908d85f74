#include "io/detail/program.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/detail/about.hpp"
#include "io/detail/disconnect.hpp"
#include "io/detail/code_page_setting.hpp"
#include "io/detail/console.hpp"
#include "io/detail/console_edge.hpp"
#include "io/detail/file_name_question.hpp"
#include "io/detail/names.hpp"
#include "io/detail/open.hpp"
#include "io/detail/platform.hpp"

namespace talix::io::detail {

using platform::os;

namespace {

struct Program {
    char stop_message[80] = {};
    std::size_t stop_length = 0;
    bool replaced = false;  // a program's own message, which may be empty
    bool ending = false;    // exit processing has begun
    bool reported = false;  // an error report has been written: no further one
    std::int16_t lost = 0;  // console output lost during the exit
};
Program program;

std::string_view default_stop_message() {
    if (!program.replaced) return layer_stop_message;
    return {program.stop_message, program.stop_length};
}

constexpr std::string_view context(Verb v) {
    switch (v) {
        case Verb::open:
            return ": OPEN(";
        case Verb::close:
            return ": CLOSE(";
        case Verb::read:
            return ": READ(";
        case Verb::write:
            return ": WRITE(";
        case Verb::rewind:
            return ": REWIND(";
    }
    return ": (";
}

void write_report(std::int16_t code, Verb verb, std::string_view file, std::string_view why = {}) {
    program.reported = true;
    // Standard output first, so that a log of both keeps the order.
    flush_console();
    char report[256];
    std::string_view r = error_report(code, verb, file, report, why);
    // The file's name may hold the code page's letters.
    if (standard_stream_converted(platform::standard_error))
        write_converted(platform::standard_error, r.data(), r.size());
    else
        os.write(platform::standard_error, r.data(), r.size());
}

// Nothing has been opened and the console is not yet set up: the answer is
// the whole run.
[[noreturn]] void answer(Asked a, const About& about) {
    const std::int16_t e = write_answer(a, about);
    if (e) write_report(e, Verb::write, console_name);
    os.exit(e ? error_status : 0);
    __builtin_unreachable();
}

}  // namespace

void at_normal_end() { close_everything(); }

void close_everything() {
    if (program.ending) return;
    program.ending = true;
    Name failed;
    std::int16_t e = close_all_units(failed);
    close_console();
    // Records that never reached their file or the console are not lost
    // without a word.
    const bool report = !program.reported && (e || program.lost);
    if (report && e) write_report(e, Verb::close, failed.view());
    if (report && !e) write_report(program.lost, Verb::write, console_name);
    // Last, once everything is shown: the console's own code pages come back.
    os.give_back_console();
    if (report) os.exit(error_status);
}

void console_output_lost(std::int16_t code) {
    if (!program.ending) terminate(code, Verb::write, console_name);
    if (!program.lost) program.lost = code;
}

void program_exit(int status) {
    close_everything();
    os.exit(status);
    __builtin_unreachable();
}

std::string_view error_report(std::int16_t code, Verb verb, std::string_view file, std::span<char> into,
                              std::string_view why) {
    std::string_view text = why.empty() ? message(code) : why;
    std::string_view tail = text.empty() ? ")\r\n" : ")\r\n- ";
    int n = std::snprintf(into.data(), into.size(), "\r\nrun-time error F%04d%.*s%.*s%.*s%.*s\r\n", code,
                          static_cast<int>(context(verb).size()), context(verb).data(),
                          static_cast<int>(file.size()), file.data(), static_cast<int>(tail.size()),
                          tail.data(), static_cast<int>(text.size()), text.data());
    return {into.data(),
            static_cast<std::size_t>(n) < into.size() ? static_cast<std::size_t>(n) : into.size()};
}

void terminate(std::int16_t code, Verb verb, std::string_view file, std::string_view why) {
    write_report(code, verb, file, why);
    program_exit(error_status);
}

std::int16_t conclude_as_handled(const Statement& s, std::int16_t code) {
    std::int16_t seen = code == error::end_of_file ? end_of_file_status : code;
    using K = Handling::Kind;
    bool handled = code == 0 || s.handling.kind == K::status || s.handling.kind == K::error_branch ||
                   (s.handling.kind == K::end_branch && code == error::end_of_file);
    if (!handled) terminate(code, s.verb, s.name, s.why);
    if (s.handling.var) *s.handling.var = seen;
    return seen;
}

void reset_program() { program = Program{}; }

}  // namespace talix::io::detail

namespace talix::io {

using namespace detail;

void begin(int argc, char** argv, const About& about) {
    // The null device could not stand in for a closed console: end before
    // any file is opened.
    if (int r = os.start_up(); r < 0) terminate(open_error(r, OpenStatus::old), Verb::open, null_device);
    if (Asked a = asked(argc, argv, about); a != Asked::nothing) answer(a, about);
    // Read once, here, before any file is opened.
    take_code_page_setting();
    keep_arguments(argc, argv);
    start_console();
}

void set_default_stop_message(std::string_view text) {
    program.replaced = true;
    program.stop_length = std::min(text.size(), sizeof program.stop_message);
    std::memcpy(program.stop_message, text.data(), program.stop_length);
}

void stop() { stop(default_stop_message()); }

void stop(std::string_view text) {
    // The line stays open: the exit ends it once more, which leaves an
    // empty line after a stop made on an open line.
    if (output_line_open()) console_put(line_end);
    console_put(text);
    console_put(line_end);
    program_exit(0);
}

}  // namespace talix::io
