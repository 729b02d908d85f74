// restore end to end: each row is a catalogue and data files made from a small
// table, the console input and mode, and what must come out: the console
// bytes, the error report, the exit status, and every file afterwards (the
// catalogue as before except for the nflag bytes of the rewritten entries).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "error_texts.hpp"
#include "harness.hpp"
#include "restore/fixture.hpp"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string question = "%RESTORE-Q-Logical file name? ";
const std::string not_found = "%RESTORE-E-File not found";
const std::string success = "%RESTORE-S-Successfull completion of work";

// What the questions and answers show through pipes. Standard input and
// output are then not one terminal, so reading and writing keep a console
// state each. The question leaves the output state non-advancing; the read of
// the answer works on the input state and does not clear it. So the record
// written after an answer continues the question's line, and its first
// character is shown, not taken as carriage control:
//   after a recount   the next question:  " %RESTORE-Q-Logical file name? "
//   after an unknown  " %RESTORE-E-File not found", an ordinary record, so the
//                     next question gets its line end: CR LF "%RESTORE-Q-..."
//   at the end        "0%RESTORE-S-Successfull completion of work", then the
//                     CR LF of the exit, whose last console statement was a write
// After an error termination the last console statement was a read, whose
// line is not open, so the exit adds nothing.
// Each letter is what became of one answer: R recounted, N not found,
// E blank or end of input, F the program failed.
std::string piped(std::string_view answers) {
    std::string out = question;
    for (char a : answers) {
        if (a == 'R') out += " " + question;
        if (a == 'N') out += " " + not_found + "\r\n" + question;
        if (a == 'E') out += "0" + success + "\r\n";
    }
    return out;
}

std::string report(int number, const std::string& statement) {
    return "\r\nrun-time error F" + std::to_string(number) + ": " + statement + "\r\n- " +
           error_texts::text_of(number) + "\r\n";
}

// Records 1 to 6 of ABC.DAT, 3 words each. Only the first word counts:
// FF FF flags, FE FF (-2), FF 7F and 00 00 do not.
const std::vector<std::int16_t> abc_words = {-1, 0, -1, -2, -1, 0x7FFF};

// Catalogue records 2 to 7; the count each gets from ABC.DAT is noted.
const std::vector<fixture::Entry> standard = {
    {"ABC  %", "ABC.DAT", 0, 4, 3, 9},  // record 2: 2, the stale 9 not added to
    {"ABCDE%", "ABC.DAT", 4, 6, 3, 0},  // record 3: 1
    {" ABC %", "ABC.DAT", 0, 2, 3, 0},  // record 4: 1
    {"     %", "ABC.DAT", 2, 6, 3, 0},  // record 5: 2
    {"DUP  %", "ABC.DAT", 0, 6, 3, 0},  // record 6: 3
    {"DUP  %", "ABC.DAT", 0, 2, 3, 5},  // record 7: never found
};

// The standard catalogue with more entries behind it (records 8 ...), ndir
// counting `more_ndir` entries more than there are, and more data files.
Files catalogue_files(std::vector<fixture::Entry> more = {}, int more_ndir = 0, Files more_files = {}) {
    std::vector<fixture::Entry> entries = standard;
    entries.insert(entries.end(), more.begin(), more.end());
    Files files = {{"TALIX.DRC",
                    fixture::catalogue_image(static_cast<std::int16_t>(entries.size() + more_ndir), entries)},
                   {"ABC.DAT", fixture::data_file(3, abc_words)}};
    files.insert(files.end(), more_files.begin(), more_files.end());
    return files;
}

Files header_only(std::int16_t ndir) { return {{"TALIX.DRC", fixture::catalogue_image(ndir, {})}}; }

Files bundled_example() {
    std::ifstream in(EXAMPLES "/restore-catalogue.txt");
    fixture::Description d;
    std::string error;
    if (!fixture::parse(in, d, error)) ADD_FAILURE() << error;
    return fixture::files(d);
}

std::string bundled_answers() {
    std::ifstream in(EXAMPLES "/restore-answers.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The files as a copy that gave them all lower-case names leaves them.
Files in_lower_case(Files files) {
    for (auto& [name, bytes] : files)
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return files;
}

// The report of a name that means no single file, with the reason.
std::string refused_name(const std::string& statement, const std::string& why) {
    return "\r\nrun-time error F6412: " + statement + "\r\n- invalid file name: " + why + "\r\n";
}

struct Rewrite {
    int record;
    std::int16_t nflag;
};

struct Row {
    std::string name;
    Files files;
    std::string input;
    harness::Console console;
    std::string out;
    std::string err = {};
    int status = 0;
    std::vector<Rewrite> rewritten = {};  // all other catalogue bytes stay as they were
    std::vector<std::string> args = {};
    std::vector<std::string> read_only = {};
    bool drive_letter = false;  // a name with a drive letter, refused where the system has none
};

// Failure messages name the row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

using harness::Console;

std::vector<Row> rows() {
    const fixture::Entry blank_dfname{"BLANK%", "", 0, 6, 3, 0};
    const Files big = {{"BIG.DAT", fixture::data_file(300, {-1, 0, -1})}};
    const Files part = {{"PART.DAT", fixture::data_file(3, {-1, -1, -1}).substr(0, 15)}};
    // clang-format off
    return {
        // The dialogue of a recount of ABC, an unknown XYZ and an empty answer.
        {.name = "picture_on_terminal", .files = catalogue_files(), .input = "ABC\r\nXYZ\r\n\r\n",
         .console = Console::terminal,
         .out = question + question + not_found + "\r\n" + question + "\r\n" + success + "\r\n",
         .rewritten = {{2, 2}}},
        {.name = "picture_through_pipes", .files = catalogue_files(), .input = "ABC\r\nXYZ\r\n\r\n",
         .console = Console::pipes,
         .out = question + " " + question + " " + not_found + "\r\n" + question + "0" + success + "\r\n",
         .rewritten = {{2, 2}}},

        // Key formation.
        {.name = "sixth_character_lost", .files = catalogue_files(), .input = "ABCDEFGH\n\n",
         .console = Console::pipes, .out = piped("RE"), .rewritten = {{3, 1}}},
        {.name = "case_kept", .files = catalogue_files(), .input = "abc\n\n",
         .console = Console::pipes, .out = piped("NE")},
        {.name = "leading_blank_kept", .files = catalogue_files(), .input = " ABC\n\n",
         .console = Console::pipes, .out = piped("RE"), .rewritten = {{4, 1}}},
        {.name = "six_blanks_end", .files = catalogue_files(), .input = "      X\nABC\n",
         .console = Console::pipes, .out = piped("E")},
        {.name = "five_blanks_not_blank", .files = catalogue_files(), .input = "     X\n\n",
         .console = Console::pipes, .out = piped("RE"), .rewritten = {{5, 2}}},

        // The first of two equal names, every time, counted from zero each time.
        {.name = "duplicates_first_wins", .files = catalogue_files(), .input = "DUP\nDUP\n\n",
         .console = Console::pipes, .out = piped("RRE"), .rewritten = {{6, 3}}},
        // No entry is read when ndir < 1: the file has no record 2.
        {.name = "ndir_zero", .files = header_only(0), .input = "ABC\n\n",
         .console = Console::pipes, .out = piped("NE")},
        {.name = "ndir_negative", .files = header_only(-5), .input = "ABC\n\n",
         .console = Console::pipes, .out = piped("NE")},
        // An empty range still opens the data file, and rewrites the count 0.
        {.name = "empty_range", .files = catalogue_files({{"EMPTY%", "ABC.DAT", 7, 6, 3, 4}}), .input = "EMPTY\n\n",
         .console = Console::pipes, .out = piped("RE"), .rewritten = {{8, 0}}},
        {.name = "records_of_300_words", .files = catalogue_files({{"BIG  %", "BIG.DAT", 0, 3, 300, 0}}, 0, big),
         .input = "BIG\n\n", .console = Console::pipes, .out = piped("RE"), .rewritten = {{8, 2}}},
        {.name = "blank_dfname_takes_argument", .files = catalogue_files({blank_dfname}), .input = "BLANK\n\n",
         .console = Console::pipes, .out = piped("RE"), .rewritten = {{8, 3}}, .args = {" ABC.DAT "}},
        // The file-name question follows the open question's line.
        {.name = "blank_dfname_asks", .files = catalogue_files({blank_dfname}), .input = "BLANK\nABC.DAT\n\n",
         .console = Console::pipes,
         .out = question + "\r\nFile name missing or blank - please enter file name\r\nUNIT 12? " + question +
                "0" + success + "\r\n",
         .rewritten = {{8, 3}}},

        // End of input.
        {.name = "end_of_input_on_terminal", .files = catalogue_files(), .input = "",
         .console = Console::terminal, .out = question + "\r\n\r\n" + success + "\r\n"},
        {.name = "end_of_input_through_pipes", .files = catalogue_files(), .input = "",
         .console = Console::pipes, .out = piped("E")},
        {.name = "end_of_input_after_recount", .files = catalogue_files(), .input = "ABC\n",
         .console = Console::pipes, .out = piped("RE"), .rewritten = {{2, 2}}},

        // Failures: the recount of ABC before each is kept.
        {.name = "missing_catalogue", .files = {}, .input = "ABC\n", .console = Console::pipes, .out = "",
         .err = "\r\nrun-time error F6416: OPEN(TALIX.DRC)\r\n- file not found\r\n", .status = 1},
        {.name = "empty_catalogue", .files = {{"TALIX.DRC", ""}}, .input = "ABC\n", .console = Console::pipes,
         .out = "", .err = report(6501, "READ(TALIX.DRC)"), .status = 1},
        {.name = "ndir_beyond_the_file", .files = catalogue_files({}, 1), .input = "ABC\nZZZ\n",
         .console = Console::pipes, .out = piped("RF"), .err = report(6501, "READ(TALIX.DRC)"), .status = 1,
         .rewritten = {{2, 2}}},
        {.name = "missing_data_file", .files = catalogue_files({{"MISS %", "NOFILE.DAT", 0, 1, 3, 0}}),
         .input = "ABC\nMISS\n", .console = Console::pipes, .out = piped("RF"),
         .err = report(6416, "OPEN(NOFILE.DAT)"), .status = 1, .rewritten = {{2, 2}}},
        {.name = "data_file_is_the_catalogue", .files = catalogue_files({{"SELF %", "talix.drc", 0, 1, 3, 0}}),
         .input = "ABC\nSELF\n", .console = Console::pipes, .out = piped("RF"),
         .err = report(6413, "OPEN(talix.drc)"), .status = 1, .rewritten = {{2, 2}}},
        {.name = "nwrec_zero", .files = catalogue_files({{"NWREC%", "ABC.DAT", 0, 1, 0, 0}}),
         .input = "ABC\nNWREC\n", .console = Console::pipes, .out = piped("RF"),
         .err = report(6315, "OPEN(ABC.DAT)"), .status = 1, .rewritten = {{2, 2}}},
        {.name = "record_number_zero", .files = catalogue_files({{"BASE %", "ABC.DAT", -1, 2, 3, 0}}),
         .input = "ABC\nBASE\n", .console = Console::pipes, .out = piped("RF"),
         .err = report(6311, "READ(ABC.DAT)"), .status = 1, .rewritten = {{2, 2}}},
        {.name = "data_file_ends_before_lastrec", .files = catalogue_files({{"LONG %", "ABC.DAT", 4, 7, 3, 0}}),
         .input = "ABC\nLONG\n", .console = Console::pipes, .out = piped("RF"),
         .err = report(6501, "READ(ABC.DAT)"), .status = 1, .rewritten = {{2, 2}}},
        {.name = "data_file_ends_inside_a_record",
         .files = catalogue_files({{"PART %", "PART.DAT", 0, 3, 3, 0}}, 0, part),
         .input = "ABC\nPART\n", .console = Console::pipes, .out = piped("RF"),
         .err = report(6501, "READ(PART.DAT)"), .status = 1, .rewritten = {{2, 2}}},
        // Finding works on a read-only catalogue; the rewrite is refused.
        {.name = "read_only_catalogue", .files = catalogue_files(), .input = "XYZ\nABC\n",
         .console = Console::pipes, .out = piped("NF"), .err = report(6421, "WRITE(TALIX.DRC)"), .status = 1,
         .read_only = {"TALIX.DRC"}},

        // Names as the home system takes them: in any case, one file each.
        {.name = "catalogue_and_data_file_in_lower_case", .files = in_lower_case(catalogue_files()),
         .input = "ABC\n\n", .console = Console::pipes, .out = piped("RE"), .rewritten = {{2, 2}}},
        {.name = "dfname_in_lower_case", .files = catalogue_files({{"LOW  %", "abc.dat", 0, 4, 3, 0}}),
         .input = "LOW\n\n", .console = Console::pipes, .out = piped("RE"), .rewritten = {{8, 2}}},
        {.name = "data_file_in_two_other_cases",
         .files = catalogue_files({{"TWIN %", "twin.dat", 0, 4, 3, 0}}, 0,
                                  {{"Twin.dat", fixture::data_file(3, abc_words)},
                                   {"TWIN.DAT", fixture::data_file(3, abc_words)}}),
         .input = "TWIN\n", .console = Console::pipes, .out = piped("F"),
         .err = refused_name("OPEN(twin.dat)", "several files differ from it only in case"), .status = 1},
        {.name = "drive_letter_in_dfname", .files = catalogue_files({{"DRIVE%", "C:ABC.DAT", 0, 4, 3, 0}}),
         .input = "DRIVE\n", .console = Console::pipes, .out = piped("F"),
         .err = refused_name("OPEN(C:ABC.DAT)", "this system has no drive letters"), .status = 1,
         .drive_letter = true},

        // What the README's run command shows.
        {.name = "bundled_example", .files = bundled_example(), .input = bundled_answers(),
         .console = Console::pipes, .out = piped("RNE"), .rewritten = {{2, 3}}},
    };
    // clang-format on
}

class Restore : public testing::TestWithParam<Row> {};

TEST_P(Restore, Run) {
    const Row& row = GetParam();
    if (!harness::console_available(row.console) || !harness::files_apart(row.files)) GTEST_SKIP();
    if (row.drive_letter && !harness::drives_refused()) GTEST_SKIP();
    harness::Result r = harness::run({.program = PROGRAM,
                                      .args = row.args,
                                      .files = row.files,
                                      .read_only = row.read_only,
                                      .input = row.input,
                                      .console = row.console});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(harness::visible(r.out), harness::visible(row.out));
    EXPECT_EQ(harness::visible(r.err), harness::visible(row.err));
    EXPECT_EQ(r.status, row.status);

    std::map<std::string, std::string> expected(row.files.begin(), row.files.end());
    for (const Rewrite& w : row.rewritten) {
        std::string& drc =
            expected.contains("TALIX.DRC") ? expected.at("TALIX.DRC") : expected.at("talix.drc");
        const auto at = static_cast<std::size_t>(w.record - 1) * 40 + 26;
        drc[at] = static_cast<char>(static_cast<std::uint16_t>(w.nflag) & 0xFF);
        drc[at + 1] = static_cast<char>(static_cast<std::uint16_t>(w.nflag) >> 8);
    }
    EXPECT_EQ(r.files, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Restore, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& i) { return i.param.name; });

}  // namespace
