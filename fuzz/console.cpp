// Console line reading: any bytes on standard input (long lines, NUL,
// Ctrl-Z, CR without LF, no line end at all), on a terminal or a pipe, read
// as records with questions and plain records written between the reads.
// Every record read and every byte written is checked against the console
// rules written out again here.
//
// Input: a byte of choices (bit 0: a terminal, else pipes), the number of
// reads, a byte per read saying what is written before it (1: a question,
// 2: a plain record), then the console input.
#include <cstdint>
#include <string>

#include "fuzz/fuzz.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

using fuzz::check;

constexpr std::size_t record_length = 132;
constexpr char ctrl_z = 0x1a;
constexpr int max_reads = 24;

// The next console record of `input` from `at`: its characters, or the end
// of file (a Ctrl-Z line is used up, the end of the input is not).
struct Line {
    bool end = false;
    std::string text;
};

Line next_line(const std::string& input, std::size_t& at) {
    Line l;
    if (at >= input.size()) return l.end = true, l;
    std::size_t lf = input.find('\n', at);
    bool ended = lf != std::string::npos;
    std::string line = input.substr(at, ended ? lf - at : std::string::npos);
    at = ended ? lf + 1 : input.size();
    std::size_t cr = line.find('\r');
    std::string content = line.substr(0, cr);
    if (!ended && cr == std::string::npos) {
        // NUL bytes at the very end of the input are not part of the line.
        while (!content.empty() && content.back() == '\0') content.pop_back();
        if (content.empty()) return l.end = true, l;
    }
    if (!content.empty() && content.back() == ctrl_z) return l.end = true, l;
    l.text = content.substr(0, record_length);
    return l;
}

// What the console shows for the records written and read.
struct Screen {
    bool shared = false;
    struct State {
        bool open = false, non_advancing = false;
    } out, in;
    bool last_was_output = true;
    std::string bytes;

    State& reading() { return shared ? out : in; }

    void write(std::string_view record, bool non_advancing) {
        last_was_output = true;
        if (out.non_advancing) {
            bytes += record;
        } else {
            if (out.open) bytes += "\r\n";
            bytes += record.substr(1);
        }
        out.open = true;
        out.non_advancing = non_advancing;
    }
    void read_starts() {
        last_was_output = false;
        State& s = reading();
        if (s.open && !s.non_advancing) bytes += "\r\n";
        s.non_advancing = false;
    }
    void read_done() { reading().open = false; }
    void program_end() {
        State& s = last_was_output ? out : reading();
        if (s.open) bytes += "\r\n";
    }
};

constexpr auto question = io::layout(io::text(" Name? "), io::no_advance);
constexpr auto plain = io::layout(io::text(" plain"));
constexpr auto line_in = io::layout(io::chars());

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    bool terminal = in.byte() & 1;
    std::string before = in.take(in.byte() % (max_reads + 1));
    std::string input = in.rest();

    Screen screen;
    screen.shared = terminal;
    std::size_t at = 0;
    fuzz::Run r = fuzz::on_console(input, terminal, [&] {
        for (unsigned char b : before) {
            if (b % 3 == 1) {
                io::write(io::console_out, question);
                screen.write(" Name? ", true);
            } else if (b % 3 == 2) {
                io::write(io::console_out, plain);
                screen.write(" plain", false);
            }
            io::Chars<record_length> got;
            io::Outcome o = io::read(io::console_in, io::error_branch, line_in, got);
            screen.read_starts();
            Line want = next_line(input, at);
            std::string shown = "line " + std::to_string(at) + " of \"" + input + "\"";
            if (want.end) {
                check(o.at_end(), "console read: end of file expected", shown);
                continue;
            }
            check(o.code == 0, "console read: a record expected", shown + " gave " + std::to_string(o.code));
            want.text.resize(record_length, ' ');
            check(got.view() == want.text, "console read: the record's characters", shown);
            screen.read_done();
        }
    });
    screen.program_end();
    check(!r.exited && r.err.empty(), "console reads with an error branch ended the program", r.err);
    check(r.out == screen.bytes, "console output bytes",
          "got \"" + r.out + "\" want \"" + screen.bytes + "\"");
    return 0;
}
