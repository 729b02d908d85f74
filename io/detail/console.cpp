#include "io/detail/console.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "io/detail/console_edge.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/program.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

using platform::os;

namespace {

enum class Direction : std::uint8_t { output, input };

struct Console {
    bool started = false;
    bool shared = false;  // both ends are a terminal
    bool out_terminal = false;
    bool in_terminal = false;
    Carriage out, in;
    Direction last = Direction::output;
    Stream stdout_stream, stdin_stream;
};

Console console;
bool exit_registered = false;
// Redirected output goes out in writes of the whole buffer: a large one
// takes fewer calls, and a file takes whole 32 KiB pieces best (the pages
// workload of bench/run.sh measures it).
char stdout_buffer[console_output_buffer];
char stdin_buffer[32768];

Console& the_console() {
    if (!console.started) start_console();
    return console;
}

Carriage& input_carriage() {
    Console& c = the_console();
    return c.shared ? c.out : c.in;
}

constexpr std::string_view control_prefix(char control, bool line_open) {
    switch (control) {
        case '0':
            return line_open ? "\r\n\r\n" : "\r\n";
        case '1':
            return "\r\n\f\b \r";
        case '+':
            return "\r";
        default:
            return line_open ? line_end : std::string_view{};
    }
}

// How a record whose first character is `first` begins on a carriage in
// this state, for both ways of writing one: a record that continues the line
// begins with that character, as text; any other with the bytes of its
// carriage control, the control itself not shown.
struct RecordStart {
    std::string_view lead;
    bool continues;
};

[[gnu::always_inline]] inline RecordStart record_start(const Carriage& c, char first) {
    if (c.non_advancing) return {{}, true};
    return {control_prefix(first, c.line_open), false};
}

// The carriage once a record has begun.
[[gnu::always_inline]] inline void record_begun(Carriage& c, bool non_advancing) {
    c.line_open = true;
    c.non_advancing = non_advancing;
}

std::int16_t put(Stream& s, std::string_view bytes) {
    return detail::put(s, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Redirected output is written after the statements that made it have
// ended, so a failure then is theirs, and they had no handler.
void settle(std::int16_t e) {
    if (e) console_output_lost(e);
}

// Ends the line the console shows, unless it has ended already.
void end_line(Console& c, Carriage& state) {
    if (state.line_open) settle(put(c.stdout_stream, line_end));
    state.line_open = false;
}

// The next line of console input, once what was written before it is out.
std::int16_t next_line(Console& c, std::span<char> into, Line& line) {
    settle(flush(c.stdout_stream));
    // A terminal's end of input holds for one read only: the user may type on.
    if (c.in_terminal) c.stdin_stream.at_eof = false;
    return read_line(c.stdin_stream, into, line);
}

}  // namespace

void start_console() {
    // However a program ends, its units are closed and its console line ended.
    if (!exit_registered) exit_registered = std::atexit(at_normal_end) == 0;
    console = Console{};
    console.started = true;
    console.in_terminal = os.is_terminal(platform::standard_input);
    console.out_terminal = os.is_terminal(platform::standard_output);
    console.shared = console.in_terminal && console.out_terminal;
    attach(console.stdout_stream, platform::standard_output, false, stdout_buffer);
    attach(console.stdin_stream, platform::standard_input, false, stdin_buffer);
    console.stdout_stream.converted = standard_stream_converted(platform::standard_output);
    console.stdin_stream.converted = standard_stream_converted(platform::standard_input);
}

void reset_console() { console.started = false; }

bool output_line_open() { return the_console().out.line_open; }

void end_output_line() {
    Console& c = the_console();
    end_line(c, c.out);
    settle(flush(c.stdout_stream));
}

void begin_own_line() {
    Console& c = the_console();
    end_line(c, c.out);
    c.out.non_advancing = false;
}

std::int16_t write_controlled(Stream& s, Carriage& c, std::string_view record, bool non_advancing) {
    if (record.empty()) record = " ";
    const RecordStart r = record_start(c, record[0]);
    record_begun(c, non_advancing);
    std::int16_t e = put(s, r.lead);
    if (!e) e = put(s, r.continues ? record : record.substr(1));
    return e;
}

std::int16_t console_write(std::string_view record, bool non_advancing) {
    Console& c = the_console();
    c.last = Direction::output;
    std::int16_t e = write_controlled(c.stdout_stream, c.out, record, non_advancing);
    // A user at a terminal sees each record at once; redirected output is
    // written in large pieces, and always before the program waits for input.
    if (!e && c.out_terminal) e = flush(c.stdout_stream);
    return e;
}

namespace {

// How a record with a blank carriage control begins, by the state of the
// carriage (line_open + 2 * non_advancing): nothing on a new line, a line
// end after an open line, the blank itself as text after a non-advancing
// record. Most records are such; their start is then a look-up, not a choice.
// Four bytes each, so that an entry is found by one scaled load.
struct alignas(4) BlankStart {
    char bytes[2];
    std::uint8_t size;
};
constexpr BlankStart blank_start(bool line_open, bool non_advancing) {
    const std::string_view lead = non_advancing ? " " : control_prefix(' ', line_open);
    BlankStart b{{0, 0}, static_cast<std::uint8_t>(lead.size())};
    for (std::size_t i = 0; i < lead.size(); ++i) b.bytes[i] = lead[i];
    return b;
}
constexpr BlankStart blank_starts[4] = {blank_start(false, false), blank_start(true, false),
                                        blank_start(false, true), blank_start(true, true)};

// console_record_space for a record of at least two characters after its
// blank: both bytes of the start are copied, and the record's own
// characters go over those that are not its start.
[[gnu::always_inline]] inline char* blank_record_space(Console& c, std::int32_t length, bool non_advancing) {
    const BlankStart& b = blank_starts[c.out.line_open + 2 * c.out.non_advancing];
    std::span<char> room = reserve(c.stdout_stream, std::int64_t{b.size} + length - 1);
    if (room.empty()) return nullptr;
    std::memcpy(room.data(), b.bytes, sizeof b.bytes);
    c.last = Direction::output;
    record_begun(c.out, non_advancing);
    return room.data() + b.size;
}

}  // namespace

char* console_record_space(char first, std::int32_t length, bool non_advancing) {
    Console& c = the_console();
    if (first == ' ' && length >= 3) return blank_record_space(c, length, non_advancing);
    const RecordStart r = record_start(c.out, first);
    std::span<char> room =
        reserve(c.stdout_stream, static_cast<std::int64_t>(r.lead.size()) + length - (r.continues ? 0 : 1));
    if (room.empty()) return nullptr;
    char* at = std::copy(r.lead.begin(), r.lead.end(), room.data());
    if (r.continues) *at++ = first;
    c.last = Direction::output;
    record_begun(c.out, non_advancing);
    return at;
}

std::int16_t console_record_made() {
    // The console started when the record was begun.
    return console.out_terminal ? flush(console.stdout_stream) : 0;
}

bool console_line(std::span<char> into, std::int32_t& length) {
    Console& c = the_console();
    Line line;
    length = 0;
    if (next_line(c, into, line) || !line.any) return false;
    length = line.kept;
    return true;
}

std::int16_t console_read(std::span<char> record, std::int32_t& length) {
    Console& c = the_console();
    c.last = Direction::input;
    Carriage& state = input_carriage();
    if (state.line_open && !state.non_advancing) settle(put(c.stdout_stream, line_end));
    state.non_advancing = false;

    Line line;
    length = 0;
    if (std::int16_t e = next_line(c, record.first(console_record_length), line)) return e;
    if (!line.any) return error::end_of_file;
    std::int32_t kept = line.kept;
    if (at_input_end(line)) {
        // A Ctrl-Z there still ends the input; NUL bytes there are not part of the line.
        if (line.data_end == 0 || line.ctrl_z_at_end) return error::end_of_file;
        kept = static_cast<std::int32_t>(std::min<std::int64_t>(kept, line.data_end));
    } else if (line.last == ctrl_z) {
        return error::end_of_file;
    }
    length = kept;
    return 0;
}

void console_read_done() { input_carriage().line_open = false; }

void console_put(std::string_view bytes) { settle(put(the_console().stdout_stream, bytes)); }

// Before a report: what fails here is not reported again.
void flush_console() {
    if (console.started) flush(console.stdout_stream);
}

void close_console() {
    Console& c = the_console();
    end_line(c, c.last == Direction::output ? c.out : input_carriage());
    settle(flush(c.stdout_stream));
}

}  // namespace talix::io::detail
