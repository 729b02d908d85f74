// The users' letters end to end: the programs with TALIX_CODEPAGE on a
// UTF-8 terminal and through pipes (the locale always given, never
// inherited). demo shows a page of code page 852 in the terminal's set,
// restore takes a name typed in UTF-8 as the catalogue's one-byte letters,
// and a value the system cannot convert ends a program before it opens
// anything.
//
// The Windows build, run under wine through pipes, converts nothing on
// redirected streams: its rows expect the code page's bytes, as a Windows
// console program gives them to a pipe.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "both_consoles.hpp"
#include "harness.hpp"
#include "restore/fixture.hpp"

namespace {

using harness::Console;
using Files = std::map<std::string, std::string>;

const std::string utf8_locale = "LC_ALL=C.UTF-8";
const std::string cp852 = "TALIX_CODEPAGE=852";

struct Outcome {
    std::string out;
    std::string err = {};
    int status = 0;
    Files changed = {};  // the files whose bytes differ afterwards, and how
};

struct Row {
    std::string name;
    std::string program;
    Files files;
    std::vector<std::string> env;
    std::string input = {};
    Outcome on_terminal;                                 // and through pipes, unless:
    std::optional<std::string> pipe_out = std::nullopt;  // through pipes, when it differs
    std::optional<Outcome> windows = std::nullopt;       // the Windows build through pipes, when it differs
    const char* system_set = nullptr;                    // a set that only the system's converter has
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::string slurp(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// ---------------------------------------------------------------- demo

const std::string banner = " This is a demo version of an expert system TALIX";
const std::string stop_after_plain = "\r\nKraj demo programa.       \r\n\r\n";

// A page file of one plain line and its end line, and what demo shows of
// it: `shown`, of `columns` characters, padded to the 79 columns of a plain
// line. The columns are the code page's characters, however many bytes each
// takes on the terminal.
Files page_of(const std::string& line) { return {{"d.dat", line + "\r\n$$$\r\n"}}; }
std::string demo_shows(const std::string& shown, std::size_t columns) {
    return banner + "\r\n" + shown + std::string(79 - columns, ' ') + stop_after_plain;
}

const std::string croatian_852 = " Dobro do\xE7li u sustav TALIX. \xAC\x86\xA7\xE7\xD0";
const std::string croatian_utf8 = " Dobro došli u sustav TALIX. Čćžšđ";
const std::string croatian_latin2 = " Dobro do\xB9li u sustav TALIX. \xC8\xE6\xBE\xB9\xF0";  // ISO-8859-2
const std::size_t croatian_columns = croatian_852.size();
const Outcome croatian_raw = {demo_shows(croatian_852, croatian_columns)};

// ---------------------------------------------------------------- restore

const std::string question = "%RESTORE-Q-Logical file name? ";
const std::string not_found = "%RESTORE-E-File not found";
const std::string success = "%RESTORE-S-Successfull completion of work";

// What one answer gave: R recounted, N not found, E the end. On a terminal
// the answer's Enter ends the line; through pipes the output's line stays
// open and non-advancing, so the next record continues it (see
// restore/restore_e2e_test.cpp).
std::string dialogue(std::string_view answers, Console console) {
    std::string out = question;
    for (char a : answers) {
        bool t = console == Console::terminal;
        if (a == 'R') out += t ? question : " " + question;
        if (a == 'N') out += (t ? "" : " ") + not_found + "\r\n" + question;
        if (a == 'E') out += (t ? "\r\n" : "0") + success + "\r\n";
    }
    return out;
}

// Catalogue records 2 to 5 in code page 852: "ČAS", "ŽUTČĆ", "?BC" and a
// data file named "ČAS.DAT", which is not there. Records 1 to 3 of CAS.DAT
// are flagged, -1, 0, -1: a recount gives 2.
std::vector<fixture::Entry> letters() {
    return {{"\xAC"
             "AS  %",
             "CAS.DAT", 0, 3, 3, 0},
            {"\xA6UT\xAC\x8F%", "CAS.DAT", 0, 3, 3, 0},
            {"?BC  %", "CAS.DAT", 0, 3, 3, 0},
            {"MISS %",
             "\xAC"
             "AS.DAT",
             0, 3, 3, 0}};
}
std::string catalogue(int recounted_record = 0) {
    std::vector<fixture::Entry> e = letters();
    if (recounted_record) e[static_cast<std::size_t>(recounted_record - 2)].nflag = 2;
    return fixture::catalogue_image(static_cast<std::int16_t>(e.size()), e);
}
const Files catalogue_files = {{"TALIX.DRC", catalogue()}, {"CAS.DAT", fixture::data_file(3, {-1, 0, -1})}};

// A row of restore answering `typed` and then an empty line.
Row restore_row(std::string name, std::vector<std::string> env, std::string typed, int recounted_record) {
    const char* answers = recounted_record ? "RE" : "NE";
    Outcome o{dialogue(answers, Console::terminal)};
    if (recounted_record) o.changed = {{"TALIX.DRC", catalogue(recounted_record)}};
    return {.name = std::move(name),
            .program = RESTORE,
            .files = catalogue_files,
            .env = std::move(env),
            .input = typed + "\r\n\r\n",
            .on_terminal = o,
            .pipe_out = dialogue(answers, Console::pipes)};
}

// Through pipes the Windows build takes the typed bytes as they are: none
// of these answers finds its entry.
Row typed_raw_on_windows(Row r) {
    r.windows = Outcome{dialogue("NE", Console::pipes)};
    return r;
}

std::string report(const std::string& statement, const std::string& message) {
    return "\r\nrun-time error " + statement + "\r\n- " + message + "\r\n";
}

// ---------------------------------------------------------------- refusals

std::string refusal(const std::string& value) {
    return "TALIX_CODEPAGE=" + value +
           ": not a code page these programs can use here (try 437, 850, 852, 855, 857, 866, 1250, 1251 or "
           "1252)\r\n";
}

std::vector<Row> rows() {
    const Files memtes_files = {{"TALIX.PAR", slurp(EXAMPLE_PAR)}};
    Row missing_data_file =
        restore_row("restore_reports_a_name_in_the_terminals_set", {utf8_locale, cp852}, "MISS", 0);
    missing_data_file.on_terminal = {question, report("F6416: OPEN(ČAS.DAT)", "file not found"), 1};
    missing_data_file.pipe_out = question;
    missing_data_file.windows = Outcome{question,
                                        report("F6416: OPEN(\xAC"
                                               "AS.DAT)",
                                               "file not found"),
                                        1};
    // clang-format off
    return {
        {.name = "demo_shows_code_page_852_in_utf8", .program = DEMO, .files = page_of(croatian_852),
         .env = {utf8_locale, cp852}, .on_terminal = {demo_shows(croatian_utf8, croatian_columns)},
         .windows = croatian_raw},
        {.name = "demo_without_the_setting_shows_the_bytes", .program = DEMO, .files = page_of(croatian_852),
         .env = {utf8_locale}, .on_terminal = croatian_raw},
        // The locale is not installed here: its name gives the set.
        {.name = "demo_on_a_latin2_terminal", .program = DEMO, .files = page_of(croatian_852),
         .env = {"LANG=hr_HR.ISO-8859-2", cp852}, .on_terminal = {demo_shows(croatian_latin2, croatian_columns)},
         .windows = croatian_raw, .system_set = "ISO-8859-2"},
        // A C locale counts as UTF-8.
        {.name = "demo_in_the_c_locale", .program = DEMO, .files = page_of(croatian_852),
         .env = {"LC_ALL=C", cp852}, .on_terminal = {demo_shows(croatian_utf8, croatian_columns)},
         .windows = croatian_raw},
        // 0x81 is no character of 1250: the terminal's replacement character.
        {.name = "demo_byte_without_a_character", .program = DEMO, .files = page_of(" \x8A" "e\x81"),
         .env = {utf8_locale, "TALIX_CODEPAGE=1250"}, .on_terminal = {demo_shows(" Še\xEF\xBF\xBD", 4)},
         .windows = Outcome{demo_shows(" \x8A" "e\x81", 4)}},
        // A name of Linux's own: the 7-bit Yugoslav set; Windows has no such code page.
        {.name = "demo_in_the_7_bit_yugoslav_set", .program = DEMO, .files = page_of(" Dobro do{li. ^}`{|"),
         .env = {utf8_locale, "TALIX_CODEPAGE=ISO646-YU"},
         .on_terminal = {demo_shows(" Dobro došli. Čćžšđ", 19)},
         .windows = Outcome{"", refusal("ISO646-YU"), 1}, .system_set = "ISO646-YU"},

        typed_raw_on_windows(restore_row("restore_takes_a_letter_typed_in_utf8", {utf8_locale, cp852}, "ČAS", 2)),
        typed_raw_on_windows(restore_row("restore_takes_five_letters_as_five_characters", {utf8_locale, cp852},
                                         "ŽUTČĆ", 3)),
        // The euro sign is not in code page 852: it becomes the substitute "?".
        typed_raw_on_windows(restore_row("restore_substitutes_a_letter_the_code_page_lacks", {utf8_locale, cp852},
                                         "€BC", 4)),
        restore_row("restore_without_the_setting_takes_the_utf8_bytes", {utf8_locale}, "ČAS", 0),
        missing_data_file,

        {.name = "memtes_refuses_an_unknown_code_page_before_any_file", .program = MEMTES, .files = memtes_files,
         .env = {utf8_locale, "TALIX_CODEPAGE=853"}, .input = "y\r\n", .on_terminal = {"", refusal("853"), 1}},
        {.name = "demo_refuses_a_set_of_several_bytes_a_character", .program = DEMO, .files = page_of(" a"),
         .env = {utf8_locale, "TALIX_CODEPAGE=UTF-8"}, .on_terminal = {"", refusal("UTF-8"), 1}},
    };
    // clang-format on
}

class Letters : public testing::TestWithParam<std::tuple<Row, Console>> {};

TEST_P(Letters, Run) {
    const auto& [row, console] = GetParam();
    if (!harness::console_available(console)) GTEST_SKIP();
    if (row.system_set && !harness::windows_programs() && !harness::system_has_character_set(row.system_set))
        GTEST_SKIP() << "the system's converter has no " << row.system_set;
    Outcome want = row.on_terminal;
    if (console == Console::pipes && row.pipe_out) want.out = *row.pipe_out;
    if (harness::windows_programs() && row.windows) want = *row.windows;
    harness::Result r = harness::run({.program = row.program,
                                      .files = {row.files.begin(), row.files.end()},
                                      .input = row.input,
                                      .console = console,
                                      .env = row.env});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(harness::visible(r.out), harness::visible(want.out));
    EXPECT_EQ(harness::visible(r.err), harness::visible(want.err));
    EXPECT_EQ(r.status, want.status);
    Files files = row.files;
    for (const auto& [name, bytes] : want.changed) files[name] = bytes;
    EXPECT_EQ(r.files, files);
}

INSTANTIATE_TEST_SUITE_P(Rows, Letters, testing::Combine(testing::ValuesIn(rows()), harness::both_consoles()),
                         harness::row_and_console<Row>);

}  // namespace
