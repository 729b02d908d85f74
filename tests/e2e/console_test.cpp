// The console rules of the I/O layer, seen from outside: a probe program of
// ours runs one scenario on a terminal and through pipes.
//
// On a terminal input and output share one console state, so a read ends the
// line that a question left open. Through pipes each direction has a state
// of its own: the output side stays non-advancing after a question, so the
// next record continues the line and shows its carriage-control character.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "both_consoles.hpp"
#include "harness.hpp"

namespace {

using harness::Console;

struct Row {
    std::string name;  // the probe's scenario
    std::string input = {};
    std::string out;                                     // on a terminal
    std::optional<std::string> pipe_out = std::nullopt;  // through pipes, when it differs
    std::string err = {};
    int status = 0;
};

// Failure messages name the row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::string missing_report = "\r\nrun-time error F6416: OPEN(missing.dat)\r\n- file not found\r\n";

// clang-format off
const std::vector<Row> rows = {
    {.name = "question-read", .input = "yes sir\r\n", .out = "Name? got yes si\r\n",
     .pipe_out = "Name?  got yes si\r\n"},
    {.name = "two-non-advancing", .out = "one two three\r\n"},
    {.name = "zero-record", .out = "first\r\n\r\nsecond\r\n"},
    {.name = "stop-blank", .out = "open line\r\n \r\n\r\n"},
    {.name = "end-at-question", .out = "Name? \r\nended\r\n", .pipe_out = "Name?  ended\r\n"},
    {.name = "open-missing", .out = "", .err = missing_report, .status = 1},
};
// clang-format on

class ConsoleRules : public testing::TestWithParam<std::tuple<Row, Console>> {};

TEST_P(ConsoleRules, Run) {
    const auto& [row, console] = GetParam();
    if (!harness::console_available(console)) GTEST_SKIP();
    harness::Result got =
        harness::run({.program = PROBE, .args = {row.name}, .input = row.input, .console = console});
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(harness::visible(got.out), harness::visible(harness::out_on(row, console)));
    EXPECT_EQ(harness::visible(got.err), harness::visible(row.err));
    EXPECT_EQ(got.status, row.status);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConsoleRules,
                         testing::Combine(testing::ValuesIn(rows), harness::both_consoles()),
                         harness::row_and_console<Row>);

}  // namespace
