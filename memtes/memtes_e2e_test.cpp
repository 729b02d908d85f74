// memtes run as a user runs it: "TALIX.PAR" and maybe an old save file in
// the current directory, the answer typed on the console.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "harness.hpp"

namespace {

using harness::Console;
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

// The save file of the example parameters: nrec 10, nword 100.
std::string example_save_file() {
    std::string f(2000, '\0');
    const unsigned char header[38] = {0x13, 0x00, 0xe8, 0x03, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
                                      0x05, 0x00, 0xbc, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                      0x02, 0x00, 0x03, 0x00, 0xda, 0x03, 0x00, 0x00, 0x19, 0x00,
                                      0x00, 0x00, 'B',  'F',  'V',  'E',  'C',  '$'};
    f.replace(0, 38, reinterpret_cast<const char*>(header), 38);
    f.replace(38, 4, "\x01\x00\x01\x00", 4);  // the first two words of RANDN$
    // The directory, from low to high addresses: the free entry, BFVEC$,
    // RANDN$, DISPL$.
    const std::string directory = std::string(6, '\0') + std::string("\xbc\x03\x00\x00", 4) + "BFVEC$" +
                                  std::string(4, '\0') + "RANDN$" + std::string("\x05\x00\x00\x00", 4) +
                                  "DISPL$" + std::string(4, '\0');
    f.replace(1960, 40, directory);
    return f;
}

const std::string example_line9 = " ABCDEF POOL.SAV       DAT  20    10   100";
const std::string old_save = "an old save file";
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
    const char* name;
    Files files;
    std::string input;
    std::string out_terminal;
    std::optional<std::string> out_pipes;  // when it differs from the terminal's
    std::string err;
    int status;
    Files after;  // every file left in the directory, TALIX.PAR aside
};

// The old save file answered with `input`.
Row answered(const char* name, const std::string& input, bool replaced) {
    const std::string asked = trace + question;
    return {name,
            {{"TALIX.PAR", example_par()}, {"POOL.SAV", old_save}},
            input,
            asked + stop_after_answer_terminal,
            asked + stop_after_answer_pipes,
            "",
            0,
            {{"POOL.SAV", replaced ? example_save_file() : old_save}}};
}

// A run that ends with an error on the parameter file, after dpath was shown.
Row par_error(const char* name, const std::string& par_bytes, const std::string& err) {
    return {name, {{"TALIX.PAR", par_bytes}}, "", blank_dpath + "\r\n", {}, err, 1, {}};
}

// A run refused after the trace record: the message, exit status 1, the old
// save file untouched.
Row refused(const char* name, const std::string& line9, const std::string& shown) {
    return {name, {{"TALIX.PAR", par(line9)}, {"POOL.SAV", old_save}},
            "",   blank_dpath + shown + "\r\n",
            {},   "",
            1,    {{"POOL.SAV", old_save}}};
}

std::vector<Row> rows() {
    const std::string asked = trace + question;
    const std::string inner = trace +
                              "\r\n\r\n%MEMTES-W-Memory save file \"POOL SAV      \" already exists.\r\n" +
                              std::string(10, ' ') + "Do you want to proceed (y/n)? ";
    return {
        {"no_save_file",
         {{"TALIX.PAR", example_par()}},
         "",
         trace + stop_on_open_line,
         {},
         "",
         0,
         {{"POOL.SAV", example_save_file()}}},
        answered("answer_y", "y\r\n", true),
        answered("answer_yes", "yes\r\n", true),
        answered("answer_Y", "Y\r\n", true),
        answered("answer_n", "n\r\n", false),
        answered("answer_empty", "\r\n", false),
        answered("answer_blank_y", " y\r\n", false),
        // The failed read leaves the line open; on a terminal the exit ends
        // it, through pipes the input's state is the one closed.
        {"end_of_input_at_question",
         {{"TALIX.PAR", example_par()}, {"POOL.SAV", old_save}},
         "",
         asked + "\r\n",
         asked,
         report(6501, "READ(CON", "end of file encountered"),
         1,
         {{"POOL.SAV", old_save}}},
        {"missing_par", {}, "", "", {}, report(6416, "OPEN(TALIX.PAR", "file not found"), 1, {}},
        par_error("par_of_five_lines", par("", 5), report(6501, "READ(TALIX.PAR", "end of file encountered")),
        par_error("bad_integer", par(" ABCDEF POOL.SAV       DAT  2x    10   100"),
                  report(6101, "READ(TALIX.PAR", "invalid character in integer field")),
        // The line ends after nrec: nword reads as 0.
        refused("short_line_9", " ABCDEF POOL.SAV       DAT  20    10",
                "\r\n%MINIT-D-mlen=      0\r\n%MEMTES-E-Pool of 0 words cannot be laid out (100 to 32768)"),
        refused(
            "pool_above_32768", " ABCDEF POOL.SAV       DAT  20  200   200",
            "\r\n%MINIT-D-mlen=  40000\r\n%MEMTES-E-Pool of 40000 words cannot be laid out (100 to 32768)"),
        refused("negative_records", " ABCDEF POOL.SAV       DAT  20  -10  -100",
                "\r\n%MINIT-D-mlen=   1000\r\n%MEMTES-E-Save file of -10 records of -100 words cannot be "
                "written (1 or more records of 1 to 32765 words)"),
        // The existence test looks for the whole name, the save goes to the
        // name up to its first blank.
        {"sname_with_inner_blank",
         {{"TALIX.PAR", par(" ABCDEF POOL SAV       DAT  20    10   100")}, {"POOL SAV", old_save}},
         "y\r\n",
         inner + stop_after_answer_terminal,
         inner + stop_after_answer_pipes,
         "",
         0,
         {{"POOL SAV", old_save}, {"POOL", example_save_file()}}},
    };
}

TEST(Memtes, Runs) {
    for (const Row& row : rows()) {
        for (Console console : {Console::terminal, Console::pipes}) {
            if (!harness::console_available(console)) continue;
            SCOPED_TRACE(std::string(row.name) +
                         (console == Console::terminal ? " on a terminal" : " through pipes"));
            harness::Case c{.program = PROGRAM,
                            .files = {row.files.begin(), row.files.end()},
                            .input = row.input,
                            .console = console};
            harness::Result r = harness::run(c);
            std::string out = console == Console::pipes && row.out_pipes ? *row.out_pipes : row.out_terminal;
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(harness::visible(r.out), harness::visible(out));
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
    }
}

}  // namespace
