// The console: carriage control, non-advancing records and console reads,
// with one shared state (a terminal) and with a state for each direction.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "fixtures.hpp"
#include "io/detail/platform.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using ConsoleRecords = Layer;

constexpr auto line = io::layout(io::chars());
constexpr auto question = io::layout(io::chars(), io::no_advance);
constexpr auto answer = io::layout(io::chars(3));

// The first character of a record is carriage control and is not printed: " a" shows a, and "0b"
// leaves an empty line before b. After a non-advancing record it is ordinary text instead, so " Q"
// and then "0x" give Q0x.
void put(const char* record) { io::write(io::console_out, line, record); }
void ask(const char* record) { io::write(io::console_out, question, record); }
// Reads one line and drops its text. The status is there to catch the end of input; without it a
// read that finds no line would end the program.
std::int16_t get() {
    io::Chars<3> a;
    std::int16_t code = 0;
    io::read(io::console_in, io::status(code), answer, a);
    return code;
}

// A record's line end is not written along with it but by what comes next: the next record's
// carriage control, a read on a terminal, or the exit. That is why "+b" after " a" can still give
// a\rb, with the one \r\n coming at the very end.
TEST_F(ConsoleRecords, CarriageControlAndNonAdvancingRecords) {
    struct Case {
        const char* what;
        std::function<void()> run;
        // The two differ once a read comes between. On a terminal the read also moves the output
        // on, so after " Q? " and an answer the blank of " next" is carriage control again: "Q?
        // next". With separate states the output still stands behind the question and prints that
        // blank: "Q?  next".
        std::string terminal, separate;  // standard output, including what the exit adds
    } const cases[] = {
        {"first record", [] { put(" a"); }, "a\r\n", "a\r\n"},
        {"blank, line open", [] { put(" a"), put(" b"); }, "a\r\nb\r\n", "a\r\nb\r\n"},
        {"other character, line open", [] { put(" a"), put("xb"); }, "a\r\nb\r\n", "a\r\nb\r\n"},
        {"zero, line closed", [] { put("0a"); }, "\r\na\r\n", "\r\na\r\n"},
        {"zero, line open", [] { put(" a"), put("0b"); }, "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"one, line closed", [] { put("1a"); }, "\r\n\f\b \ra\r\n", "\r\n\f\b \ra\r\n"},
        {"one, line open", [] { put(" a"), put("1b"); }, "a\r\n\f\b \rb\r\n", "a\r\n\f\b \rb\r\n"},
        {"plus, line closed", [] { put("+a"); }, "\ra\r\n", "\ra\r\n"},
        {"plus, line open", [] { put(" a"), put("+b"); }, "a\rb\r\n", "a\rb\r\n"},
        {"trailing blanks kept", [] { put(" a  "); }, "a  \r\n", "a  \r\n"},
        {"empty record", [] { put(" a"), put(""); }, "a\r\n\r\n", "a\r\n\r\n"},
        {"two non-advancing records", [] { ask(" one"), ask(" two"), put(" three"); }, "one two three\r\n",
         "one two three\r\n"},
        {"non-advancing, then ordinary", [] { ask(" Q"), put("0x"), put(" y"); }, "Q0x\r\ny\r\n",
         "Q0x\r\ny\r\n"},
        {"question, then read", [] { ask(" Q? "), get(), put(" next"); }, "Q? next\r\n", "Q?  next\r\n"},
        {"read while the line is open", [] { put(" a"), get(), put(" b"); }, "a\r\nb\r\n", "a\r\nb\r\n"},
        {"read, then write", [] { get(), put(" a"); }, "a\r\n", "a\r\n"},
        {"end of input at a question", [] { ask(" Q? "), get(), ask(" R? "), get(), put(" x"); },
         "Q? R? \r\nx\r\n", "Q?  R?  x\r\n"},
        {"exit after a read ends no output line", [] { put(" a"), get(); }, "a\r\n", "a"},
        {"long record", [] { put((" " + std::string(300, 'z')).c_str()); }, std::string(300, 'z') + "\r\n",
         std::string(300, 'z') + "\r\n"},
    };
    for (const Case& c : cases) {
        for (bool terminal : {true, false}) {
            // One line of input: the first get() of a case succeeds and a second one meets the end
            // of input, as the case with two questions needs.
            start("yes\n", terminal);
            c.run();
            EXPECT_EQ(visible(end()), visible(terminal ? c.terminal : c.separate))
                << c.what << (terminal ? " (terminal)" : " (separate states)");
        }
    }
}

// A record keeps at most 132 bytes, and the rest up to the LF is dropped, also after a lone CR:
// "ab\rcd\nde\n" gives ab, then de. Ctrl-Z anywhere in a short line turns that line into end of
// file, yet the next read goes on behind it. NUL bytes count as characters if more input follows,
// but not where the input ends with them.
TEST_F(ConsoleRecords, ReadingLines) {
    const std::string long_line = "abc" + std::string(9997, 'q');
    struct Case {
        const char* what;
        std::string input;
        // Compared without trailing blanks, so "ab" stands for ab and the padding behind it.
        std::string record;  // the first 140 columns of the first record read; "EOF" for end of file
        std::string second;  // of the second record read
    } const cases[] = {
        {"CR LF", "abc\r\nde\r\n", "abc", "de"},
        {"LF", "abc\nde\n", "abc", "de"},
        {"CR alone ends the record", "ab\rcd\nde\n", "ab", "de"},
        {"132 bytes are kept", std::string(135, 'k') + "\nde\n", std::string(132, 'k'), "de"},
        {"the rest of a long line is discarded", long_line + "\nde\n", long_line.substr(0, 132), "de"},
        {"NUL bytes inside a line", std::string("a\0b\n", 4) + "de\n", std::string("a\0b", 3), "de"},
        {"NUL bytes at the end of input", std::string("de\0\0", 4), "de", "EOF"},
        {"NUL bytes beyond the record before more input", "de" + std::string(70000, '\0') + "f",
         "de" + std::string(130, '\0'), "EOF"},
        {"Ctrl-Z at the end of input after NUL bytes beyond the record",
         "de" + std::string(70000, '\0') + "\x1a", "EOF", "EOF"},
        {"last line without line end", "ab\nde", "ab", "de"},
        {"empty line", "\nde\n", "", "de"},
        {"Ctrl-Z line", "\x1a\nde\n", "EOF", "de"},
        {"Ctrl-Z after text", "ab\x1a\r\nde\n", "EOF", "de"},
        {"no bytes", "", "EOF", "EOF"},
    };
    // Wider than the 132 bytes a record keeps, so a 133rd character let through would show up in
    // the comparison.
    constexpr auto wide = io::layout(io::chars(140));
    for (const Case& c : cases) {
        for (bool terminal : {true, false}) {
            start(c.input, terminal);
            std::string got[2];
            for (std::string& g : got) {
                io::Chars<140> r;
                bool at_end = io::read(io::console_in, io::end_branch, wide, r).at_end();
                std::string_view v = r.view();
                // For a record of blanks only, find_last_not_of gives npos, and npos + 1 wraps to
                // 0: the view becomes empty, as the empty line case expects. NUL bytes are not
                // blanks and stay.
                v = v.substr(0, v.find_last_not_of(' ') + 1);
                g = at_end ? "EOF" : std::string(v);
            }
            EXPECT_EQ(visible(got[0]), visible(c.record)) << c.what;
            EXPECT_EQ(visible(got[1]), visible(c.second)) << c.what;
            end();
        }
    }
}

// Standard input as the platform hands it out: `endless` bytes "y" (more
// than 2 GiB, never held anywhere), then `tail`.
struct EndlessLine {
    std::int64_t endless = 0;
    std::string tail;
    // Bytes of `tail` already handed out. It never passes tail.size(), so the subtraction in
    // read_endless_line cannot wrap.
    std::size_t tail_at = 0;
} endless_line;

// Stands in for the read entry of the platform table and keeps its contract: at most n bytes, the
// count as the result, 0 at the end of input.
long read_endless_line(int fd, void* buf, std::size_t n) {
    // Other descriptors go to system_calls, not to os.read, which points to this function during
    // the test and would call it again without end.
    if (fd != io::platform::standard_input) return io::platform::system_calls.read(fd, buf, n);
    EndlessLine& in = endless_line;
    if (in.endless > 0) {
        // The minimum is taken in 64 bits because `endless` may not fit a 32-bit size_t; the
        // result is at most n, so the cast back loses nothing.
        const auto k =
            static_cast<std::size_t>(std::min<std::int64_t>(in.endless, static_cast<std::int64_t>(n)));
        std::memset(buf, 'y', k);
        in.endless -= static_cast<std::int64_t>(k);
        return static_cast<long>(k);
    }
    // Becomes 0 when the tail is used up or empty, which the caller sees as end of file.
    const std::size_t k = std::min(n, in.tail.size() - in.tail_at);
    std::memcpy(buf, in.tail.data() + in.tail_at, k);
    in.tail_at += k;
    return static_cast<long>(k);
}

TEST_F(ConsoleRecords, ALineOver2GiBGivesItsFirstCharacters) {
    // 2147483653, six more than the largest 32-bit signed integer, so a count of the line's bytes
    // kept in 32 bits would overflow before the line ends.
    const std::int64_t beyond_2_gib = (std::int64_t{1} << 31) + 5;
    struct Case {
        const char* what;
        std::string tail;
        std::string second;  // the record after it; "EOF" for end of file
    } const cases[] = {
        {"with its line end", "\r\nde\n", "de"},
        {"at the end of input", "", "EOF"},
    };
    constexpr auto wide = io::layout(io::chars(140));
    for (const Case& c : cases) {
        start();
        // Assigning the whole struct also sets tail_at back to 0; otherwise the second case would
        // start where the first one stopped.
        endless_line = {beyond_2_gib, c.tail};
        io::platform::os.read = read_endless_line;
        std::string got[2];
        for (std::string& g : got) {
            io::Chars<140> r;
            bool at_end = io::read(io::console_in, io::end_branch, wide, r).at_end();
            std::string_view v = r.view();
            g = at_end ? "EOF" : std::string(v.substr(0, v.find_last_not_of(' ') + 1));
        }
        EXPECT_EQ(got[0], std::string(132, 'y')) << c.what;
        EXPECT_EQ(got[1], c.second) << c.what;
        end();
    }
}

TEST_F(ConsoleRecords, EndOfInputReachesTheStatement) {
    start("");
    std::int16_t status = 0;
    std::int16_t v = 3;
    // With a status the end of input is reported as -1 and the variable keeps its value, here 3.
    io::read(io::console_in, io::status(status), io::layout(io::integer(2)), v);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(v, 3);
    // Without a status or an end branch the same condition ends the program with exit code 1 and a
    // report on the error output.
    EXPECT_EQ(exit_of([&] { io::read(io::console_in, io::layout(io::integer(2)), v); }), 1);
    EXPECT_EQ(visible(err()),
              visible("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"));
}

// Exactly one line end may stand between a and b: if the close ended the line but the next record
// still took it for open, an empty line would appear.
TEST_F(ConsoleRecords, ClosingAConsoleUnitEndsItsLine) {
    start();
    put(" a");
    io::close(io::console_out);
    put(" b");
    EXPECT_EQ(visible(end()), visible("a\r\nb\r\n"));
}

}  // namespace
}  // namespace io_test
