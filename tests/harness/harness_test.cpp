/*
 * Runs the harness on a small probe program and checks that what comes back matches what the probe
 * was told to do. Most checks are table rows: a Case, built by probe() and adjusted by the helpers
 * after it, stands beside its expected result, and one parameterised test runs and compares them.
 * The tests at the end cover what a row cannot express: a run cut short, two runs set against each
 * other, and visible() by itself.
 */
#include "harness.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

using harness::Case;
using harness::Console;
using harness::visible;
using Files = std::map<std::string, std::string>;

constexpr Console term = Console::terminal;
constexpr Console pipes = Console::pipes;

// The probe carries out `args` from left to right, so their order matters. PROBE has to expand to
// an absolute path, because the child starts in the scratch directory.
Case probe(Console console, std::vector<std::string> args, std::string input = "") {
    Case c;
    c.program = PROBE;
    c.args = std::move(args);
    c.input = std::move(input);
    c.console = console;
    return c;
}

// Rows are filled by position, so the field order is the table's format. A row that stops early
// expects an empty err, status 0 and an empty scratch directory; files the case puts there must be
// listed again in `files`. Names become part of the test names and must be unique.
struct Row {
    std::string name;
    Case c;
    std::string out;
    std::string err = "";
    int status = 0;
    Files files = {};
};

Case with_files(Case c, std::vector<std::pair<std::string, std::string>> files,
                std::vector<std::string> read_only = {}) {
    c.files = std::move(files);
    c.read_only = std::move(read_only);
    return c;
}

Case closing(Case c, std::vector<int> fds) {
    c.closed = std::move(fds);
    return c;
}

Case with_env(Case c, std::vector<std::string> env) {
    c.env = std::move(env);
    return c;
}

Case out_on(Case c, std::string file) {
    c.out_file = std::move(file);
    return c;
}

// The explicit length keeps the bytes from the NUL on, where a plain C string would end. The
// closing LF makes all 14 bytes one line, which the terminal hands over in a single read.
const std::string controls("\x7f\x15\x17\x12\x16\x03\x1c\x1a\x13\x11\x0f\x00z\n", 14);
// Far more than a pipe holds by default. The probe writes its own million bytes before it reads
// any of these, so a harness that fed all input before reading output would deadlock.
const std::string big_in(1000000, 'y');

std::vector<Row> rows() {
    Case missing = probe(pipes, {});
    missing.program = "/nonexistent/program";
    Case limited = probe(pipes, {"create:f:abcdef"});
    // The probe's first write of "abcdef" stops after 4 bytes, and its retry for the remaining 2
    // raises SIGXFSZ, so "abcd" stays in the file.
    limited.limits = {{RLIMIT_FSIZE, 4}};
    Case few_descriptors = probe(pipes, {"opens"});
    // A limit of 8 allows descriptors 0 to 7; with 0, 1 and 2 taken, 5 can be opened. Two
    // inherited ones leave 3.
    few_descriptors.limits = {{RLIMIT_NOFILE, 8}};
    Case inherited = few_descriptors;
    inherited.inherited = 2;
    Case err_on_file = probe(pipes, {"out:O", "err:E"});
    err_on_file.err_file = "e.txt";
    Case reader_gone = probe(pipes, {"out:O"});
    reader_gone.out_reader_gone = true;
    // Status 90 is the probe's own exit code for a failed write, seen on the full device; with no
    // reader, SIGPIPE kills it before write returns.
    return {
        {"tty_pipes", probe(pipes, {"tty"}), "tty:000\r\n"},
        {"tty_terminal", probe(term, {"tty"}), "tty:110\r\n"},
        {"output_untouched_terminal", probe(term, {"out:a\r\nb\nc\r"}), "a\r\nb\nc\r"},
        {"one_line_per_read_terminal", probe(term, {"echo"}, "one\r\ntwo\n\n"),
         "[one\r\n]\r\n[two\n]\r\n[\n]\r\n<eof>\r\n"},
        {"control_bytes_are_data_terminal", probe(term, {"echo"}, "ab\x1a\n" + controls),
         "[ab\x1a\n]\r\n[" + controls + "]\r\n<eof>\r\n"},
        {"partial_last_line_terminal", probe(term, {"echo"}, "ok\nabc"), "[ok\n]\r\n[abc]\r\n<eof>\r\n"},
        {"no_input_terminal", probe(term, {"echo"}), "<eof>\r\n"},
        {"input_to_end_pipes", probe(pipes, {"slurp"}, "one\r\ntwo\x1a"), "[one\r\ntwo\x1a]<eof>"},
        {"no_input_pipes", probe(pipes, {"slurp"}), "[]<eof>"},
        {"stderr_apart_pipes", probe(pipes, {"out:O", "err:E\n", "out:P"}), "OP", "E\n"},
        {"stderr_apart_terminal", probe(term, {"out:O", "err:E\n", "out:P"}), "OP", "E\n"},
        {"files_in_and_out",
         with_files(probe(pipes, {"cat:in.txt", "create:new.dat:xyz"}), {{"in.txt", "hi\r\n"}}),
         "[hi\r\n]",
         "",
         0,
         {{"in.txt", "hi\r\n"}, {"new.dat", "xyz"}}},
        {"read_only_file",
         with_files(probe(pipes, {"write:ro.dat", "write:rw.dat"}), {{"ro.dat", "r"}, {"rw.dat", "w"}},
                    {"ro.dat"}),
         "write ro.dat: denied\r\nwrite rw.dat: ok\r\n",
         "",
         0,
         {{"ro.dat", "r"}, {"rw.dat", "w"}}},
        {"exit_status", probe(pipes, {"out:bye", "exit:3"}), "bye", "", 3},
        {"killed_by_signal", probe(pipes, {"signal:15"}), "", "", 128 + 15},
        {"output_just_before_exit_terminal", probe(term, {"big:100000", "exit:4"}), std::string(100000, 'x'),
         "", 4},
        {"much_output_much_input_pipes", probe(pipes, {"big:1000000", "slurp"}, big_in),
         std::string(1000000, 'x') + "[" + big_in + "]<eof>"},
        {"fixed_environment", probe(pipes, {"env"}), "LANG=C\nPATH=/usr/bin:/bin\n"},
        {"environment_of_the_case", with_env(probe(pipes, {"env"}), {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"}),
         "LANG=C.UTF-8\nLC_ALL=C.UTF-8\nPATH=/usr/bin:/bin\n"},
        {"closed_descriptors", closing(probe(pipes, {"fds:f"}), {0, 2}), "", "", 0, {{"f", "010"}}},
        {"closed_descriptors_terminal", closing(probe(term, {"fds:f"}), {1}), "", "", 0, {{"f", "101"}}},
        {"file_size_limit", limited, "", "", 128 + SIGXFSZ, {{"f", "abcd"}}},
        {"descriptor_limit", few_descriptors, "opens:5\r\n"},
        {"inherited_descriptors", inherited, "opens:3\r\n"},
        {"output_on_a_file", out_on(probe(pipes, {"out:O", "err:E"}), "o.txt"), "", "E", 0, {{"o.txt", "O"}}},
        {"output_on_a_file_terminal",
         out_on(probe(term, {"tty"}), "o.txt"),
         "",
         "",
         0,
         {{"o.txt", "tty:100\r\n"}}},
        {"error_on_a_file", err_on_file, "O", "", 0, {{"e.txt", "E"}}},
        {"output_on_a_full_device", out_on(probe(pipes, {"out:O"}), "/dev/full"), "", "", 90},
        {"output_no_one_reads", reader_gone, "", "", 128 + SIGPIPE},
        {"program_missing", missing, "", "harness: cannot start /nonexistent/program: exec failed, errno 2\n",
         127},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace; a
// failing row is then shown by name.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class Run : public testing::TestWithParam<Row> {};

TEST_P(Run, Captures) {
    const Row& row = GetParam();
    // Under a wrapper it is the wrapper that is started, and it reports the
    // missing program in words of its own.
    if (row.name == "program_missing" && std::getenv("TALIX_TEST_WRAPPER"))
        GTEST_SKIP() << "the wrapper reports a missing program itself";
    harness::Result r = harness::run(row.c);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(visible(r.out), visible(row.out));
    EXPECT_EQ(visible(r.err), visible(row.err));
    // The whole map is compared, so a stray file left behind fails the row too.
    EXPECT_EQ(r.files, row.files);
}

INSTANTIATE_TEST_SUITE_P(Harness, Run, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// The guard fires once the probe has written, however long it took to start.
TEST(Harness, GuardKillsAHangingProgram) {
    for (Console console : {pipes, term}) {
        harness::Result r = harness::run_until_output(probe(console, {"out:started", "sleep"}), "started");
        EXPECT_TRUE(r.timed_out);
        EXPECT_EQ(r.status, 128 + 9);
        // Tells the early kill from one at the usual time, which would also set `timed_out` but
        // without this text.
        EXPECT_EQ(r.out, "started");
    }
}

TEST(Harness, ScratchDirectoryIsFreshAndRemoved) {
    harness::Result first = harness::run(probe(pipes, {"pwd", "create:f:1"}));
    harness::Result second = harness::run(probe(pipes, {"pwd"}));
    // rfind from position 0 can match only at the start, so this is a prefix test. It is fatal
    // because the last check uses the output as a path.
    ASSERT_EQ(first.out.rfind("/tmp/", 0), 0u) << first.out;
    EXPECT_NE(first.out, second.out);
    EXPECT_TRUE(second.files.empty());
    EXPECT_FALSE(std::filesystem::exists(first.out));
}

TEST(Harness, VisibleEscapesControlBytes) {
    EXPECT_EQ(visible(std::string("a\r\n\t\x1a\x0c\x08 \\b", 10)), "a\\r\\n\\t\\x1a\\x0c\\x08 \\b");
}

}  // namespace
