// The console rules of the I/O layer, seen from outside: a probe program of
// ours runs one scenario on a terminal and through pipes.
//
// On a terminal input and output share one console state, so a read ends the
// line that a question left open. Through pipes each direction has a state
// of its own: the output side stays non-advancing after a question, so the
// next record continues the line and shows its carriage-control character.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

using harness::Console;

struct Row {
    const char* scenario;
    const char* input;
    Console console;
    const char* out;
    const char* err;
    int status;
};

constexpr const char* missing_report = "\r\nrun-time error F6416: OPEN(missing.dat)\r\n- file not found\r\n";

const Row rows[] = {
    {"question-read", "yes sir\r\n", Console::terminal, "Name? got yes si\r\n", "", 0},
    {"question-read", "yes sir\r\n", Console::pipes, "Name?  got yes si\r\n", "", 0},
    {"two-non-advancing", "", Console::terminal, "one two three\r\n", "", 0},
    {"two-non-advancing", "", Console::pipes, "one two three\r\n", "", 0},
    {"zero-record", "", Console::terminal, "first\r\n\r\nsecond\r\n", "", 0},
    {"zero-record", "", Console::pipes, "first\r\n\r\nsecond\r\n", "", 0},
    {"stop-blank", "", Console::terminal, "open line\r\n \r\n\r\n", "", 0},
    {"stop-blank", "", Console::pipes, "open line\r\n \r\n\r\n", "", 0},
    {"end-at-question", "", Console::terminal, "Name? \r\nended\r\n", "", 0},
    {"end-at-question", "", Console::pipes, "Name?  ended\r\n", "", 0},
    {"open-missing", "", Console::terminal, "", missing_report, 1},
    {"open-missing", "", Console::pipes, "", missing_report, 1},
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.scenario; }

class ConsoleRules : public ::testing::TestWithParam<Row> {};

TEST_P(ConsoleRules, BytesAsSpecified) {
    const Row& r = GetParam();
    if (!harness::console_available(r.console)) GTEST_SKIP();
    harness::Result got =
        harness::run({.program = PROBE, .args = {r.scenario}, .input = r.input, .console = r.console});
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(harness::visible(got.out), harness::visible(r.out));
    EXPECT_EQ(harness::visible(got.err), harness::visible(r.err));
    EXPECT_EQ(got.status, r.status);
}

std::string name_of(const ::testing::TestParamInfo<Row>& info) {
    std::string n =
        std::string(info.param.scenario) + (info.param.console == Console::terminal ? "_terminal" : "_pipes");
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Probe, ConsoleRules, ::testing::ValuesIn(rows), name_of);

}  // namespace
