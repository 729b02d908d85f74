// The programs started as a shell, a script or a service manager may start
// them: with standard input, output or error closed, under a file-size
// limit, with standard output on a full device. Whatever happens, no data
// file takes the console's place: each file is byte for byte what the run
// may make of it, and the exit status and the report say what went wrong.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "error_texts.hpp"
#include "fuzz/fuzz.hpp"
#include "harness.hpp"
#include "memtes/example_save_file.hpp"
#include "restore/fixture.hpp"

namespace {

using Files = std::map<std::string, std::string>;

enum : int { in = 0, out = 1, err = 2 };

std::string report(int number, const std::string& statement, const std::string& file) {
    return "\r\nrun-time error F" + std::to_string(number) + ": " + statement + "(" + file + ")\r\n- " +
           error_texts::text_of(number) + "\r\n";
}
const std::string console_ended = report(6501, "READ", "CON");
const std::string console_full = report(6422, "WRITE", "CON");

std::string slurp(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// memtes: the example parameters under a first line that, read as the
// answer to its question, would say yes; and an old save file, so that it
// asks.
std::string parameters() {
    std::string p = slurp(EXAMPLE_PAR);
    return "yes, the parameters" + p.substr(p.find("\r\n"));
}
const Files memtes_saves = {{"TALIX.PAR", parameters()}};
const Files memtes_asks = {{"TALIX.PAR", parameters()}, {"POOL.SAV", "an old save file"}};

// restore: ABC's count is already right, so its recount rewrites the same
// bytes; LATE's is stale, in the catalogue's third record (bytes 80 to 119).
Files catalogue() {
    const std::vector<fixture::Entry> entries = {
        {"ABC  %", "ABC.DAT", 0, 4, 3, 2},
        {"LATE %", "ABC.DAT", 0, 4, 3, 9},
        {"MISS %", "NOFILE.DAT", 0, 1, 3, 0},
    };
    return {{"TALIX.DRC", fixture::catalogue_image(3, entries)},
            {"ABC.DAT", fixture::data_file(3, {-1, 0, -1, -2})}};
}
const std::uint64_t before_late_count = 100;  // LATE's nflag is bytes 106 and 107

// The end of input at the first question: the success record continues the
// question's line, its carriage control shown, as through any pipe.
const std::string restore_ends_at_once =
    "%RESTORE-Q-Logical file name? 0%RESTORE-S-Successfull completion of work\r\n";

// demo: a plain line, a pause line, the end line.
const Files pages = {{"d.dat", "Welcome.\r\nContinue ?\r\n$$$\r\n"}};

struct Row {
    std::string name;
    std::string program;
    Files files;
    std::string input = {};
    std::vector<std::string> args = {};
    std::vector<int> closed = {};
    std::string out_file = {};
    bool out_reader_gone = false;
    std::vector<harness::Limit> limits = {};
    std::optional<std::string> out = std::nullopt;  // standard output, where a row looks at it
    std::string err = {};
    int status = 0;
    std::optional<Files> after = std::nullopt;  // every file afterwards; none: `files` unchanged
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

harness::Limit file_size(std::uint64_t bytes) { return {RLIMIT_FSIZE, bytes}; }

std::vector<Row> rows() {
    Files saved = memtes_saves;
    saved["POOL.SAV"] = memtes_test::example_save_file();
    Files saved_in_part = memtes_saves;
    saved_in_part["POOL.SAV"] = memtes_test::example_save_file().substr(0, 1000);
    Files demo_in_part = pages;
    demo_in_part["o.txt"] = " This is a";
    // clang-format off
    return {
        // A closed standard input is the end of input, a closed output or
        // error loses only what was written to it.
        {.name = "memtes_input_closed", .program = MEMTES, .files = memtes_asks, .closed = {in},
         .err = console_ended, .status = 1},
        {.name = "memtes_output_closed", .program = MEMTES, .files = memtes_asks, .input = "n\n",
         .closed = {out}},
        {.name = "memtes_error_closed", .program = MEMTES, .files = memtes_asks, .closed = {err},
         .status = 1},
        {.name = "memtes_all_closed", .program = MEMTES, .files = memtes_asks, .closed = {in, out, err},
         .status = 1},
        {.name = "restore_input_closed", .program = RESTORE, .files = catalogue(), .closed = {in},
         .out = restore_ends_at_once},
        {.name = "restore_output_closed", .program = RESTORE, .files = catalogue(), .input = "ABC\nXYZ\n\n",
         .closed = {out}},
        {.name = "restore_error_closed", .program = RESTORE, .files = catalogue(), .input = "ABC\nMISS\n",
         .closed = {err}, .status = 1},
        {.name = "restore_all_closed", .program = RESTORE, .files = catalogue(), .closed = {in, out, err}},
        {.name = "demo_input_closed", .program = DEMO, .files = pages, .closed = {in}, .err = console_ended,
         .status = 1},
        {.name = "demo_output_closed", .program = DEMO, .files = pages, .input = "\n", .closed = {out}},
        {.name = "demo_error_closed", .program = DEMO, .files = pages, .closed = {err}, .status = 1},
        {.name = "demo_all_closed", .program = DEMO, .files = pages, .closed = {in, out, err}, .status = 1},

        // A file-size limit: the write that passes it is a full disk.
        {.name = "memtes_file_size_limit", .program = MEMTES, .files = memtes_saves,
         .limits = {file_size(1000)}, .err = report(6422, "WRITE", "POOL.SAV"), .status = 1,
         .after = saved_in_part},
        {.name = "restore_file_size_limit", .program = RESTORE, .files = catalogue(),
         .input = "ABC\nLATE\n", .limits = {file_size(before_late_count)},
         .err = report(6422, "WRITE", "TALIX.DRC"), .status = 1},
        {.name = "demo_file_size_limit", .program = DEMO, .files = pages, .input = "\n", .out_file = "o.txt",
         .limits = {file_size(10)}, .err = console_full, .status = 1, .after = demo_in_part},

        // Standard output on a full device or on a pipe no one reads: reported
        // however little was written.
        {.name = "memtes_output_full", .program = MEMTES, .files = memtes_saves, .out_file = "/dev/full",
         .err = console_full, .status = 1, .after = saved},
        {.name = "restore_output_full", .program = RESTORE, .files = catalogue(), .input = "LATE\n\n",
         .out_file = "/dev/full", .err = console_full, .status = 1},
        {.name = "demo_output_full", .program = DEMO, .files = pages, .input = "\n", .out_file = "/dev/full",
         .err = console_full, .status = 1},
        {.name = "demo_output_no_one_reads", .program = DEMO, .files = pages, .input = "\n",
         .out_reader_gone = true, .err = report(6421, "WRITE", "CON"), .status = 1},
        {.name = "memtes_help_output_full", .program = MEMTES, .files = memtes_saves, .args = {"--help"},
         .out_file = "/dev/full", .err = console_full, .status = 1},
        {.name = "restore_version_output_full", .program = RESTORE, .files = catalogue(), .args = {"--version"},
         .out_file = "/dev/full", .err = console_full, .status = 1},
        {.name = "demo_help_no_one_reads", .program = DEMO, .files = pages, .args = {"--help"},
         .out_reader_gone = true, .err = report(6421, "WRITE", "CON"), .status = 1},
        {.name = "inspect_output_full", .program = INSPECT, .files = pages, .args = {"pages"},
         .out_file = "/dev/full", .err = "talix-inspect: cannot write to standard output\n", .status = 2},
        {.name = "inspect_help_output_full", .program = INSPECT, .files = {}, .args = {"--help"},
         .out_file = "/dev/full", .err = "talix-inspect: cannot write to standard output\n", .status = 2},
        {.name = "inspect_version_output_full", .program = INSPECT, .files = {}, .args = {"--version"},
         .out_file = "/dev/full", .err = "talix-inspect: cannot write to standard output\n", .status = 2},
    };
    // clang-format on
}

// A wrapper such as valgrind stands between the harness and the program: its
// log file takes a closed descriptor, its own writes meet the limit first.
// Runs with those surroundings would test the wrapper.
bool wrapped() { return std::getenv("TALIX_TEST_WRAPPER") != nullptr; }
constexpr const char* wrapped_why = "the surroundings are the wrapper's";

class Surroundings : public testing::TestWithParam<Row> {};

// In every one of these surroundings, no data file takes the console's place.
TEST_P(Surroundings, Run) {
    const Row& row = GetParam();
    if ((!row.closed.empty() || !row.limits.empty()) && wrapped()) GTEST_SKIP() << wrapped_why;
    harness::Result r = harness::run({.program = row.program,
                                      .args = row.args,
                                      .files = {row.files.begin(), row.files.end()},
                                      .input = row.input,
                                      .out_file = row.out_file,
                                      .out_reader_gone = row.out_reader_gone,
                                      .closed = row.closed,
                                      .limits = row.limits});
    ASSERT_FALSE(r.timed_out);
    if (row.out) {
        EXPECT_EQ(harness::visible(r.out), harness::visible(*row.out));
    }
    EXPECT_EQ(harness::visible(r.err), harness::visible(row.err));
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.files, row.after.value_or(row.files));
}

INSTANTIATE_TEST_SUITE_P(Rows, Surroundings, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& i) { return i.param.name; });

// Every seed of the programs' fuzz corpora, run with each of fds 0, 1 and 2
// closed and no console input: every file stays byte for byte as it was
// (memtes may add a save file that was not there), and the program ends by
// a stop, a normal end or the error termination.
struct Corpus {
    const char* program;
    const char* path;
    bool may_add_files;
};

std::vector<std::filesystem::path> seeds(const char* program) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(CORPUS) / program))
        found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// The files of a seed that the harness can create in its scratch directory.
Files seed_files(const std::filesystem::path& seed) {
    const std::string bytes = slurp(seed.c_str());
    Files files;
    for (auto& [name, content] :
         fuzz::program_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).files)
        if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos)
            files[name] = content;
    return files;
}

TEST(ClosedDescriptors, EveryCorpusSeedLeavesItsFilesAlone) {
    if (wrapped()) GTEST_SKIP() << wrapped_why;
    for (const Corpus& c :
         {Corpus{"memtes", MEMTES, true}, {"restore", RESTORE, false}, {"demo", DEMO, false}}) {
        for (const std::filesystem::path& seed : seeds(c.program)) {
            const Files files = seed_files(seed);
            for (int fd : {in, out, err}) {
                harness::Result r =
                    harness::run({.program = c.path, .files = {files.begin(), files.end()}, .closed = {fd}});
                const std::string what = std::string(c.program) + " " + seed.filename().string() + ", fd " +
                                         std::to_string(fd) + " closed";
                ASSERT_FALSE(r.timed_out) << what;
                EXPECT_TRUE(r.status == 0 || r.status == 1) << what << ": status " << r.status;
                for (const auto& [name, content] : files)
                    EXPECT_EQ(r.files[name], content) << what << ": " << name;
                if (!c.may_add_files) {
                    EXPECT_EQ(r.files.size(), files.size()) << what;
                }
            }
        }
    }
}

}  // namespace
