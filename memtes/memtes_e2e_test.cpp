// memtes run as a user runs it: "TALIX.PAR" and maybe an old save file in
// the current directory, the answer typed on the console.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "both_consoles.hpp"
#include "harness.hpp"
#include "memtes/example_save_file.hpp"

namespace {

using harness::Console;
using memtes_test::example_save_file;
using Files = std::map<std::string, std::string>;

std::string example_par() {
    std::ifstream f(EXAMPLE_PAR, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Eight lines that are not read as parameters (line 2 gives a blank dpath),
// then line 9.
std::string par(const std::string& line9, int lines = 9) {
    std::string s;
    for (int n = 1; n < 9 && n <= lines; ++n) s += "line " + std::to_string(n) + "\r\n";
    if (lines >= 9) s += line9 + "\r\n";
    return s;
}

const std::string example_line9 = " ABCDEF POOL.SAV       DAT  20    10   100";
const std::string old_save = "an old save file";
const std::string other_save = "another old save file";
const std::string third_save = "a third old save file";
const std::string blank_dpath(30, ' ');
const std::string trace = blank_dpath + "\r\n%MINIT-D-mlen=   1000";
const std::string question = "\r\n\r\n%MEMTES-W-Memory save file \"POOL.SAV      \" already exists.\r\n" +
                             std::string(10, ' ') + "Do you want to proceed (y/n)? ";
// The stop text " " on an open line, and the exit ending that line.
const std::string stop_on_open_line = "\r\n \r\n\r\n";
// After the answer: on a terminal the answer's Enter ended the line; through
// pipes the output's line is still open, the read ended only the input's.
const std::string stop_after_answer_terminal = " \r\n";
const std::string stop_after_answer_pipes = "\r\n \r\n";

std::string report(int number, const std::string& statement, const std::string& message) {
    return "\r\nrun-time error F" + std::to_string(number) + ": " + statement + ")\r\n- " + message + "\r\n";
}

struct Row {
    std::string name;
    Files files;
    std::string input = {};                                // on a terminal, and through pipes unless:
    std::optional<std::string> pipe_input = std::nullopt;  // through pipes, when it differs
    std::vector<std::string> env = {};
    std::string out;                                     // on a terminal
    std::optional<std::string> pipe_out = std::nullopt;  // through pipes, when it differs
    std::string err = {};
    int status = 0;
    Files after = {};  // every file left in the directory, TALIX.PAR aside
    // The row as the Windows build runs it, where that differs.
    std::vector<Row> on_windows = {};
    std::vector<harness::Limit> limits = {};
    int inherited = 0;  // descriptors left open by the parent
};

// Failure messages name the row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const Files example_with_old_save = {{"TALIX.PAR", example_par()}, {"POOL.SAV", old_save}};

// The run up to the question on the old save file.
const std::string asked = trace + question;

// The old save file, on disk as `old_name`, answered with `input`. The
// parameters name it "POOL.SAV"; a new save file gets that name.
Row answered(const std::string& name, const std::string& input, bool replaced,
             const std::string& old_name = "POOL.SAV") {
    return {.name = name,
            .files = {{"TALIX.PAR", example_par()}, {old_name, old_save}},
            .input = input,
            .out = asked + stop_after_answer_terminal,
            .pipe_out = asked + stop_after_answer_pipes,
            .after = replaced ? Files{{"POOL.SAV", example_save_file()}} : Files{{old_name, old_save}}};
}

// The example parameters with `dpath` in columns 9 to 38 of line 2.
std::string par_with_dpath(const std::string& dpath) {
    std::string s = example_par();
    const std::size_t line2 = s.find("\r\n") + 2;
    s.replace(line2, s.find("\r\n", line2) - line2, "DPATH:  " + dpath + std::string(30 - dpath.size(), ' '));
    return s;
}

// A run that ends with an error on the parameter file, after dpath was shown.
Row par_error(const std::string& name, const std::string& par_bytes, const std::string& err) {
    return {.name = name,
            .files = {{"TALIX.PAR", par_bytes}},
            .out = blank_dpath + "\r\n",
            .err = err,
            .status = 1};
}

// A run refused after the trace record: the message, exit status 1, the old
// save file untouched.
Row refused(const std::string& name, const std::string& line9, const std::string& shown) {
    return {.name = name,
            .files = {{"TALIX.PAR", par(line9)}, {"POOL.SAV", old_save}},
            .out = blank_dpath + shown + "\r\n",
            .status = 1,
            .after = {{"POOL.SAV", old_save}}};
}

// POOL.SAV and pool.sav, answered y, under a limit of `limit` descriptors of
// which the parent left `inherited` open: the delete is refused, both stay.
Row twins_with_descriptors(const std::string& name, std::uint64_t limit, int inherited) {
    return {
        .name = name,
        .files = {{"TALIX.PAR", example_par()}, {"POOL.SAV", old_save}, {"pool.sav", other_save}},
        .input = "y\r\n",
        .out = asked,
        .err = report(6412, "CLOSE(POOL.SAV", "invalid file name: several files differ from it only in case"),
        .status = 1,
        .after = {{"POOL.SAV", old_save}, {"pool.sav", other_save}},
        .limits = {{RLIMIT_NOFILE, limit}},
        .inherited = inherited};
}

// Line 9 as the last line, without a line end.
std::string par_ending_in(const std::string& line9) { return par("", 8) + line9; }

std::vector<Row> rows() {
    const std::string file_name_question = "File name missing or blank - please enter file name\r\nUNIT 20? ";
    const std::string saved_trace = "SAVE\\" + std::string(25, ' ') + "\r\n%MINIT-D-mlen=   1000";
    const std::string right_dpath_trace = std::string(25, ' ') + "SAVE\\\r\n%MINIT-D-mlen=   1000";
    const std::string several_in_case = "invalid file name: several files differ from it only in case";
    const std::string lead_of_9 = " ABCDEF POOL.SAV       DAT";  // up to the integer fields
    const std::string bad_character = report(6101, "READ(TALIX.PAR", "invalid character in integer field");
    const std::string inner = trace +
                              "\r\n\r\n%MEMTES-W-Memory save file \"POOL SAV      \" already exists.\r\n" +
                              std::string(10, ' ') + "Do you want to proceed (y/n)? ";
    // clang-format off
    return {
        {.name = "no_save_file", .files = {{"TALIX.PAR", example_par()}}, .out = trace + stop_on_open_line,
         .after = {{"POOL.SAV", example_save_file()}}},
        answered("answer_y", "y\r\n", true),
        answered("answer_yes", "yes\r\n", true),
        answered("answer_Y", "Y\r\n", true),
        answered("answer_n", "n\r\n", false),
        answered("answer_empty", "\r\n", false),
        answered("answer_blank_y", " y\r\n", false),
        // Found in any case, the old file is the one replaced: one save file is left.
        answered("answer_y_old_file_in_lower_case", "y\r\n", true, "pool.sav"),
        answered("answer_n_old_file_in_lower_case", "n\r\n", false, "pool.sav"),
        // Two old files in other cases, neither of the name given: both opens
        // of the save file refuse the name, so the writes go to a unit without
        // a file, whose name is asked for; the old files stay as they were.
        {.name = "two_old_files_in_other_cases",
         .files = {{"TALIX.PAR", example_par()}, {"pool.sav", old_save}, {"Pool.Sav", old_save}},
         .input = "y\r\n", .out = asked + file_name_question, .pipe_out = asked + "\r\n" + file_name_question,
         .err = report(6501, "WRITE(", "end of file encountered"), .status = 1,
         .after = {{"pool.sav", old_save}, {"Pool.Sav", old_save}}},
        // Two old files, one of the name given: deleting it would leave the name
        // to the other, which would then refuse the new save file. The delete
        // is refused; both stay.
        {.name = "answer_y_old_files_in_two_cases",
         .files = {{"TALIX.PAR", example_par()}, {"POOL.SAV", old_save}, {"pool.sav", other_save}},
         .input = "y\r\n", .out = asked, .err = report(6412, "CLOSE(POOL.SAV", several_in_case), .status = 1,
         .after = {{"POOL.SAV", old_save}, {"pool.sav", other_save}}},
        // dpath ends in column 30, so the save file's name is "SAVE\POOL.SAV": a
        // file of that very name, and POOL.SAV in save/. The old file in the
        // current directory asks the question.
        {.name = "answer_y_literal_name_and_dir",
         .files = {{"TALIX.PAR", par_with_dpath(std::string(25, ' ') + "SAVE\\")}, {"POOL.SAV", old_save},
                   {"SAVE\\POOL.SAV", other_save}, {"save/", ""}, {"save/POOL.SAV", third_save}},
         .input = "y\r\n", .out = right_dpath_trace + question,
         .err = report(6412, "CLOSE(SAVE\\POOL.SAV", several_in_case), .status = 1,
         .after = {{"POOL.SAV", old_save}, {"SAVE\\POOL.SAV", other_save}, {"save/", ""},
                   {"save/POOL.SAV", third_save}}},
        // "SAVE\" and 25 blanks before the name: the directory save/.
        {.name = "dpath_names_a_directory", .files = {{"TALIX.PAR", par_with_dpath("SAVE\\")}, {"save/", ""}},
         .out = saved_trace + stop_on_open_line, .after = {{"save/", ""}, {"save/POOL.SAV", example_save_file()}}},
        // The existence test looks for the bare name, in any case; the old
        // file is not in save/, so none is deleted there.
        {.name = "dpath_old_file_of_bare_name",
         .files = {{"TALIX.PAR", par_with_dpath("SAVE\\")}, {"pool.sav", old_save}, {"save/", ""}},
         .input = "y\r\n", .out = saved_trace + question + stop_after_answer_terminal,
         .pipe_out = saved_trace + question + stop_after_answer_pipes,
         .after = {{"pool.sav", old_save}, {"save/", ""}, {"save/POOL.SAV", example_save_file()}}},
        // The failed read leaves the line open; on a terminal the exit ends
        // it, through pipes the input's state is the one closed.
        {.name = "end_of_input_at_question", .files = example_with_old_save, .out = asked + "\r\n",
         .pipe_out = asked, .err = report(6501, "READ(CON", "end of file encountered"), .status = 1,
         .after = {{"POOL.SAV", old_save}}},
        {.name = "missing_par", .files = {}, .out = "", .err = report(6416, "OPEN(TALIX.PAR", "file not found"),
         .status = 1},
        par_error("par_of_five_lines", par("", 5), report(6501, "READ(TALIX.PAR", "end of file encountered")),
        par_error("bad_integer", par(" ABCDEF POOL.SAV       DAT  2x    10   100"), bad_character),
        // A last line 9 longer than a record holds (65530 bytes), whose "Y"
        // lies beyond the cut: the NUL or Ctrl-Z bytes before it are data, so
        // the integer fields hold invalid characters, as in a short line.
        par_error("nul_fields_long_last_line_9", par_ending_in(lead_of_9 + std::string(70000, '\0') + "Y"),
                  bad_character),
        par_error("ctrl_z_fields_long_last_line_9",
                  par_ending_in(lead_of_9 + std::string(65530 - lead_of_9.size(), '\x1a') + "Y"), bad_character),
        par_error("long_last_line_9_of_nul_bytes", par_ending_in(std::string(65530, '\0') + "Y"), bad_character),
        // The line ends after nrec: nword reads as 0.
        refused("short_line_9", " ABCDEF POOL.SAV       DAT  20    10",
                "\r\n%MINIT-D-mlen=      0\r\n%MEMTES-E-Pool of 0 words cannot be laid out (100 to 32768)"),
        refused("pool_above_32768", " ABCDEF POOL.SAV       DAT  20  200   200",
                "\r\n%MINIT-D-mlen=  40000\r\n%MEMTES-E-Pool of 40000 words cannot be laid out (100 to 32768)"),
        refused("negative_records", " ABCDEF POOL.SAV       DAT  20  -10  -100",
                "\r\n%MINIT-D-mlen=   1000\r\n%MEMTES-E-Save file of -10 records of -100 words cannot be "
                "written (1 or more records of 1 to 32765 words)"),
        // A device name is the base name before the last full stop: "NUL.A" is
        // none, so the save file is a disk file, and there was none. Windows
        // itself takes the name for its null device: there the name is that of
        // no file, the save file's open is refused, and the writes go to a unit
        // without a file, whose name is asked for. Nothing is saved.
        {.name = "sname_with_two_full_stops",
         .files = {{"TALIX.PAR", par(" ABCDEF NUL.A.SAV      DAT  20    10   100")}},
         .out = trace + stop_on_open_line, .after = {{"NUL.A.SAV", example_save_file()}},
         .on_windows = {{.name = "sname_with_two_full_stops",
                         .files = {{"TALIX.PAR", par(" ABCDEF NUL.A.SAV      DAT  20    10   100")}},
                         .out = trace + "\r\n" + file_name_question,
                         .err = report(6501, "WRITE(", "end of file encountered"), .status = 1}}},
        // The answer ends inside a character, the first byte of "Č" in UTF-8:
        // that is the end of the input, on a terminal (a Ctrl-D after the
        // bytes typed hands them over, a second one ends the input) as
        // through a pipe. The bytes become one substitute, and the line ends
        // there: what is typed afterwards is not part of the name.
        {.name = "ends_in_a_char_at_name_question",
         .files = {{"TALIX.PAR", par(" ABCDEF                DAT  20    10   100")}},
         .input = "AB\xC4\x04\x04ZZ\r\n", .pipe_input = "AB\xC4", .env = {"LC_ALL=C.UTF-8", "TALIX_CODEPAGE=852"},
         .out = trace + "\r\n" + file_name_question + stop_after_answer_terminal,
         .after = {{"AB?", example_save_file()}}},
        // The same delete with no descriptor to spare once the old file is
        // open: the folder is read after that file's descriptor is closed,
        // whatever its parent left open, so the delete is refused as above.
        twins_with_descriptors("two_cases_limit_4", 4, 0),
        twins_with_descriptors("two_cases_limit_5_1_inherited", 5, 1),
        twins_with_descriptors("two_cases_limit_6_2_inherited", 6, 2),
        twins_with_descriptors("two_cases_limit_16_12_inherited", 16, 12),
        // The existence test looks for the whole name, the save goes to the
        // name up to its first blank.
        {.name = "sname_with_inner_blank",
         .files = {{"TALIX.PAR", par(" ABCDEF POOL SAV       DAT  20    10   100")}, {"POOL SAV", old_save}},
         .input = "y\r\n", .out = inner + stop_after_answer_terminal, .pipe_out = inner + stop_after_answer_pipes,
         .after = {{"POOL SAV", old_save}, {"POOL", example_save_file()}}},
    };
    // clang-format on
}

class Memtes : public testing::TestWithParam<std::tuple<Row, Console>> {};

TEST_P(Memtes, Run) {
    const auto& [given, console] = GetParam();
    const Row& row =
        !given.on_windows.empty() && harness::windows_programs() ? given.on_windows.front() : given;
    if (!harness::console_available(console) || !harness::files_apart(row.files)) GTEST_SKIP();
    // A Windows build converts nothing through pipes, the only console it
    // is run on here: a row of the code page setting has nothing to show.
    if (harness::windows_programs() && !row.env.empty()) GTEST_SKIP();
    // A wrapper (valgrind, wine) needs descriptors of its own.
    if ((!row.limits.empty() || row.inherited) && std::getenv("TALIX_TEST_WRAPPER"))
        GTEST_SKIP() << "the descriptors are the wrapper's";
    harness::Result r =
        harness::run({.program = PROGRAM,
                      .files = {row.files.begin(), row.files.end()},
                      .input = console == Console::pipes && row.pipe_input ? *row.pipe_input : row.input,
                      .console = console,
                      .env = row.env,
                      .limits = row.limits,
                      .inherited = row.inherited});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(harness::visible(r.out), harness::visible(harness::out_on(row, console)));
    EXPECT_EQ(harness::visible(r.err), harness::visible(row.err));
    EXPECT_EQ(r.status, row.status);
    Files after = r.files;
    after.erase("TALIX.PAR");
    EXPECT_EQ(after.size(), row.after.size());
    for (const auto& [name, bytes] : row.after) {
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name << " missing";
        EXPECT_TRUE(it->second == bytes) << name << ": " << harness::visible(it->second);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Memtes, testing::Combine(testing::ValuesIn(rows()), harness::both_consoles()),
                         harness::row_and_console<Row>);

}  // namespace
