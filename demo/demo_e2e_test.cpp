// demo seen from outside: page files and answers against the bytes on
// standard output and standard error and the exit status, each row run on a
// terminal and through pipes.
//
// Where the two console modes differ, the bytes follow from the console
// states. On a terminal input and output share one state: a pause line is a
// non-advancing record, the read of the answer writes no line end before it,
// and the answer's Enter ends the line, so the next record (or the stop
// message) begins with no line end, and the exit after it has no open line to
// end. Through pipes each direction has a state of its own, and a read
// touches only the input's, whose line is never open:
//   - after a pause line the output stays non-advancing: the next record is
//     written with no line end and its carriage-control blank shown, so it
//     continues the line of the pause line;
//   - the stop finds the output's line open and writes CR LF before its
//     message;
//   - the exit ends the line of the direction of the last console statement:
//     after an answer that is the input's, so nothing follows the stop message
//     or the error report; after a plain line it is the output's, which gets
//     one more CR LF, as on a terminal.
// A read that meets the end of input leaves the line as it was: on a terminal
// the pause line stays open and the exit ends it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "both_consoles.hpp"
#include "harness.hpp"

namespace {

using harness::Console;

const std::string banner = " This is a demo version of an expert system TALIX";
const std::string stop_message = "Kraj demo programa.       ";
const std::string stop_after_plain = "\r\n" + stop_message + "\r\n\r\n";
const std::string stop_after_answer_terminal = stop_message + "\r\n";
const std::string stop_after_answer_pipes = "\r\n" + stop_message + "\r\n";

// The 79 columns a plain line shows.
std::string plain(std::string text) {
    text.resize(79, ' ');
    return text;
}

std::string report(const std::string& statement, const std::string& message) {
    return "\r\nrun-time error " + statement + "\r\n- " + message + "\r\n";
}
const std::string page_file_ended = report("F6501: READ(d.dat)", "end of file encountered");
const std::string console_ended = report("F6501: READ(CON)", "end of file encountered");

enum class Setup { none, read_only, unreadable };

struct Row {
    std::string name;
    std::optional<std::string> page = std::nullopt;  // "d.dat"; none: there is no such file
    std::string input = {};
    std::string out;                                     // on a terminal
    std::optional<std::string> pipe_out = std::nullopt;  // through pipes, when it differs
    std::string err = {};
    int status = 0;
    Setup setup = Setup::none;
    std::vector<std::string> names = {"d.dat"};  // the page file is written under each
};

// Failure messages name the row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The banner, then what the page file shows.
std::string shows(const std::string& shown) { return banner + "\r\n" + shown; }

// A page file shown with no pause up to its end line.
Row to_end_line(const std::string& name, const std::string& page, const std::string& shown) {
    return {.name = name, .page = page, .out = shows(shown) + stop_after_plain};
}

// A page file whose last line shown pauses, the pause answered with Enter,
// then its end line.
Row paused_before_end(const std::string& name, const std::string& page, const std::string& shown) {
    return {.name = name,
            .page = page,
            .input = "\r\n",
            .out = shows(shown) + stop_after_answer_terminal,
            .pipe_out = shows(shown) + stop_after_answer_pipes};
}

// A page file whose last line has no line end, and no end line: the line
// shown (its 79 columns), then the end of the page file.
Row last_line(const std::string& name, const std::string& page, const std::string& shown) {
    return {.name = name, .page = page, .out = shows(shown) + "\r\n", .err = page_file_ended, .status = 1};
}

// A record holds the first 65530 bytes of a line: the byte at this offset is the first one cut.
constexpr std::size_t record_bytes = 65530;

const std::string long_a = std::string(79, 'a');
const std::string to_column_80 = std::string(78, 'x') + " ?";
// " ." at column 30 and " ?" at column 50: N = 80.
const std::string past_79 = std::string(29, 'c') + " ." + std::string(18, 'c') + " ? x";
// N = 78: column 80, which must be blank for a pause, holds "z".
const std::string at_column_78 = std::string(77, 'x') + " ?z";

std::vector<Row> rows() {
    const std::string continues = "Continue ?\r\n$$$\r\n";
    // clang-format off
    return {
        {.name = "example_page_file",
         .page = "Welcome.\r\nPress Enter to go on ? (any key)\r\nReady .\r\nPrice ?5\r\n$$$ end of script\r\n"
                 "not read\r\n",
         .input = " x\r\n\r\n",
         .out = shows(plain("Welcome.") + "\r\nPress Enter to go on ?" + "Ready ." + plain("Price ?5")) +
                stop_after_plain,
         .pipe_out = shows(plain("Welcome.") + "\r\nPress Enter to go on ?" + " Ready ." + " " +
                           plain("Price ?5")) + stop_after_plain},
        paused_before_end("both_markers_in_one_line", "Yes ? No .     never shown\r\n$$$\r\n", "Yes ? No .    "),
        paused_before_end("marker_at_line_start", " ? go\r\n$$$\r\n", " ?"),
        to_end_line("first_of_each_marker_only", "a ?b .c ? d .   e\r\n$$$\r\n",
                    plain("a ?b .c ? d .   e")),
        to_end_line("markers_adding_up_past_column_79", past_79 + "\r\n$$$\r\n", plain(past_79)),
        to_end_line("marker_78_text_in_column_80", at_column_78 + "\r\n$$$\r\n",
                    plain(at_column_78)),
        paused_before_end("marker_ending_in_column_80_pauses", to_column_80 + "not read\r\n$$$\r\n", to_column_80),
        to_end_line("line_longer_than_80_bytes", long_a + "Z and the rest ? x\r\nnext\r\n$$$\r\n",
                    long_a + "\r\n" + plain("next")),
        to_end_line("lf_and_cr_lf_line_ends", "one\ntwo\r\nthree\rskipped\n$$$\n",
                    plain("one") + "\r\n" + plain("two") + "\r\n" + plain("three")),
        to_end_line("last_line_without_line_end", "Intro\r\n$$$", plain("Intro")),
        to_end_line("end_line_is_columns_1_to_3", " $$$\r\n$$$x\r\nnot read\r\n", plain(" $$$")),
        {.name = "read_only_page_file", .page = "Read only\r\n$$$\r\n",
         .out = shows(plain("Read only")) + stop_after_plain, .setup = Setup::read_only},
        // Ctrl-Z is not content: the marker is followed by a padding blank.
        {.name = "ctrl_z_at_file_end", .page = "Go on ?\x1a", .input = "\r\n", .out = shows("Go on ?"),
         .err = page_file_ended, .status = 1},
        // A last line cut after a record's bytes: its NUL and Ctrl-Z bytes are
        // data when any byte follows them, kept or cut, and padding only when
        // nothing does.
        last_line("nul_before_last_byte_far_past_cut",
                  "X" + std::string(70000, '\0') + "Y", "X" + std::string(78, '\0')),
        last_line("nul_before_first_byte_cut", "X" + std::string(record_bytes - 1, '\0') + "Y",
                  "X" + std::string(78, '\0')),
        last_line("ctrl_z_before_cut_padding_after",
                  "X" + std::string(record_bytes - 1, '\x1a') + "Y" + std::string("\0\x1a\0", 3),
                  "X" + std::string(78, '\x1a')),
        last_line("only_nul_before_first_byte_cut", std::string(record_bytes, '\0') + "Y",
                  std::string(79, '\0')),
        {.name = "empty_page_file", .page = "", .out = shows(""), .err = page_file_ended, .status = 1},
        {.name = "non_blank_answer_waits_again", .page = continues, .input = "y\r\n", .out = shows("Continue ?"),
         .err = console_ended, .status = 1},
        {.name = "input_ends_at_pause_line", .page = continues, .out = shows("Continue ?\r\n"),
         .pipe_out = shows("Continue ?"), .err = console_ended, .status = 1},
        // Copied from the home system in upper case, or twice in other cases.
        {.name = "page_file_in_upper_case", .page = "Hello\r\n$$$\r\n", .out = shows(plain("Hello")) + stop_after_plain,
         .names = {"D.DAT"}},
        {.name = "page_file_in_two_other_cases", .page = "Hello\r\n$$$\r\n", .out = shows(""),
         .err = report("F6412: OPEN(d.dat)", "invalid file name: several files differ from it only in case"),
         .status = 1, .names = {"D.DAT", "D.dat"}},
        {.name = "page_file_missing", .out = shows(""), .err = report("F6416: OPEN(d.dat)", "file not found"),
         .status = 1},
        {.name = "page_file_unreadable", .out = shows(""),
         .err = report("F6414: OPEN(d.dat)", "file access denied"), .status = 1, .setup = Setup::unreadable},
    };
    // clang-format on
}

harness::Case case_of(const Row& r, Console console) {
    harness::Case c{.program = PROGRAM, .input = r.input, .console = console};
    if (r.page)
        for (const std::string& name : r.names) c.files.emplace_back(name, *r.page);
    if (r.setup == Setup::read_only) c.read_only = {"d.dat"};
    if (r.setup == Setup::unreadable) {
        c.files = {{"d.dat", ""}};
        c.unreadable = {"d.dat"};
    }
    return c;
}

class Demo : public testing::TestWithParam<std::tuple<Row, Console>> {};

TEST_P(Demo, Run) {
    const auto& [r, console] = GetParam();
    harness::Case c = case_of(r, console);
    if (!harness::console_available(console) || !harness::files_apart(c.files)) GTEST_SKIP();
    harness::Result got = harness::run(c);
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(harness::visible(got.out), harness::visible(harness::out_on(r, console)));
    EXPECT_EQ(harness::visible(got.err), harness::visible(r.err));
    EXPECT_EQ(got.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(Rows, Demo, testing::Combine(testing::ValuesIn(rows()), harness::both_consoles()),
                         harness::row_and_console<Row>);

}  // namespace
