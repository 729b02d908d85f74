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
#include <vector>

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
    std::optional<std::string> page;  // "d.dat"; none: there is no such file
    std::string input;
    std::string out;                                     // on a terminal
    std::optional<std::string> pipe_out = std::nullopt;  // through pipes, when it differs
    std::string err = "";
    int status = 0;
    Setup setup = Setup::none;
};

const std::string long_a = std::string(79, 'a');
const std::string to_column_80 = std::string(78, 'x') + " ?";
const std::string past_79 = std::string(39, 'c') + " ." + std::string(8, 'c') + " ? x";

const std::vector<Row> rows = {
    {"example_page_file",
     "Welcome.\r\nPress Enter to go on ? (any key)\r\nReady .\r\nPrice ?5\r\n$$$ end of script\r\nnot "
     "read\r\n",
     " x\r\n\r\n",
     banner + "\r\n" + plain("Welcome.") + "\r\nPress Enter to go on ?" + "Ready ." + plain("Price ?5") +
         stop_after_plain,
     banner + "\r\n" + plain("Welcome.") + "\r\nPress Enter to go on ?" + " Ready ." + " " +
         plain("Price ?5") + stop_after_plain},
    {"both_markers_in_one_line", "Yes ? No .     never shown\r\n$$$\r\n", "\r\n",
     banner + "\r\nYes ? No .    " + stop_after_answer_terminal,
     banner + "\r\nYes ? No .    " + stop_after_answer_pipes},
    {"marker_at_line_start", " ? go\r\n$$$\r\n", "\r\n", banner + "\r\n ?" + stop_after_answer_terminal,
     banner + "\r\n ?" + stop_after_answer_pipes},
    {"first_occurrence_of_each_marker_only", "a ?b .c ? d .   e\r\n$$$\r\n", "",
     banner + "\r\n" + plain("a ?b .c ? d .   e") + stop_after_plain},
    {"markers_adding_up_past_column_79", past_79 + "\r\n$$$\r\n", "",
     banner + "\r\n" + plain(past_79) + stop_after_plain},
    {"marker_ending_in_column_80_pauses", to_column_80 + "not read\r\n$$$\r\n", "\r\n",
     banner + "\r\n" + to_column_80 + stop_after_answer_terminal,
     banner + "\r\n" + to_column_80 + stop_after_answer_pipes},
    {"line_longer_than_80_bytes", long_a + "Z and the rest ? x\r\nnext\r\n$$$\r\n", "",
     banner + "\r\n" + long_a + "\r\n" + plain("next") + stop_after_plain},
    {"lf_and_cr_lf_line_ends", "one\ntwo\r\nthree\rskipped\n$$$\n", "",
     banner + "\r\n" + plain("one") + "\r\n" + plain("two") + "\r\n" + plain("three") + stop_after_plain},
    {"last_line_without_line_end", "Intro\r\n$$$", "", banner + "\r\n" + plain("Intro") + stop_after_plain},
    {"end_line_is_columns_1_to_3", " $$$\r\n$$$x\r\nnot read\r\n", "",
     banner + "\r\n" + plain(" $$$") + stop_after_plain},
    {"read_only_page_file", "Read only\r\n$$$\r\n", "",
     banner + "\r\n" + plain("Read only") + stop_after_plain, std::nullopt, "", 0, Setup::read_only},
    // Ctrl-Z is not content: the marker is followed by a padding blank.
    {"ctrl_z_at_file_end", "Go on ?\x1a", "\r\n", banner + "\r\nGo on ?", std::nullopt, page_file_ended, 1},
    {"empty_page_file", "", "", banner + "\r\n", std::nullopt, page_file_ended, 1},
    {"non_blank_answer_waits_again", "Continue ?\r\n$$$\r\n", "y\r\n", banner + "\r\nContinue ?",
     std::nullopt, console_ended, 1},
    {"input_ends_at_pause_line", "Continue ?\r\n$$$\r\n", "", banner + "\r\nContinue ?\r\n",
     banner + "\r\nContinue ?", console_ended, 1},
    {"page_file_missing", std::nullopt, "", banner + "\r\n", std::nullopt,
     report("F6416: OPEN(d.dat)", "file not found"), 1},
    {"page_file_unreadable", std::nullopt, "", banner + "\r\n", std::nullopt,
     report("F6414: OPEN(d.dat)", "file access denied"), 1, Setup::unreadable},
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

harness::Case case_of(const Row& r, Console console) {
    harness::Case c{.program = PROGRAM, .input = r.input, .console = console};
    if (r.page) c.files = {{"d.dat", *r.page}};
    if (r.setup == Setup::read_only) c.read_only = {"d.dat"};
    if (r.setup == Setup::unreadable) {
        c.files = {{"d.dat", ""}};
        c.unreadable = {"d.dat"};
    }
    return c;
}

class Demo : public ::testing::TestWithParam<std::tuple<Row, Console>> {};

TEST_P(Demo, ShowsPagesAsSpecified) {
    const auto& [r, console] = GetParam();
    if (!harness::console_available(console)) GTEST_SKIP();
    harness::Result got = harness::run(case_of(r, console));
    const std::string& out = console == Console::pipes && r.pipe_out ? *r.pipe_out : r.out;
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(harness::visible(got.out), harness::visible(out));
    EXPECT_EQ(harness::visible(got.err), harness::visible(r.err));
    EXPECT_EQ(got.status, r.status);
}

std::string name_of(const ::testing::TestParamInfo<std::tuple<Row, Console>>& info) {
    return std::get<0>(info.param).name +
           (std::get<1>(info.param) == Console::terminal ? "_terminal" : "_pipes");
}

INSTANTIATE_TEST_SUITE_P(PageFiles, Demo,
                         ::testing::Combine(::testing::ValuesIn(rows),
                                            ::testing::Values(Console::terminal, Console::pipes)),
                         name_of);

}  // namespace
