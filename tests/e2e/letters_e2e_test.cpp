// The users' letters end to end: the programs with TALIX_CODEPAGE on a
// UTF-8 terminal and through pipes (the locale always given, never
// inherited). demo shows a page of code page 852 in the terminal's set,
// restore takes a name typed in UTF-8 as the catalogue's one-byte letters,
// and a value the system cannot convert ends a program before it opens
// anything: the setting's spellings, and terminals whose set the programs
// cannot write in, from locales made for the run. The nine built-in code
// pages never reach the system's converter, whatever it is pointed at.
//
// The Windows build, run under wine through pipes, converts nothing on
// redirected streams: its rows expect the code page's bytes, as a Windows
// console program gives them to a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "both_consoles.hpp"
#include "harness.hpp"
#include "memtes/example_save_file.hpp"
#include "restore/fixture.hpp"
#include <talix/io/code_page.hpp>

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
    std::vector<std::string> args = {};
    Outcome on_terminal;                                 // and through pipes, unless:
    std::optional<std::string> pipe_out = std::nullopt;  // through pipes, when it differs
    std::optional<Outcome> windows = std::nullopt;       // the Windows build through pipes, when it differs
    // LOCPATH a folder of the run's own, holding the locale x.CHARMAP of
    // each of `locales`; GCONV_PATH one whose converters are redirected.
    bool own_locales = false;
    std::vector<std::string> locales = {};
    bool converters_redirected = false;
    bool linux_only = false;      // not run with the Windows build
    std::string system_set = {};  // a set that only the system's converter has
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

// "ČAS.DAT" in code page 852.
const std::string cas_852 =
    "\xAC"
    "AS.DAT";

// Catalogue records 2 to 5 in code page 852: "ČAS", "ŽUTČĆ", "?BC" and
// "MISS", whose data file is named `missing` ("ČAS.DAT", not there unless a
// row puts it there). Records 1 to 3 of each data file are flagged, -1, 0,
// -1: a recount gives 2.
std::vector<fixture::Entry> letters(const std::string& missing) {
    return {{"\xAC"
             "AS  %",
             "CAS.DAT", 0, 3, 3, 0},
            {"\xA6UT\xAC\x8F%", "CAS.DAT", 0, 3, 3, 0},
            {"?BC  %", "CAS.DAT", 0, 3, 3, 0},
            {"MISS %", missing, 0, 3, 3, 0}};
}
std::string catalogue(int recounted_record = 0, const std::string& missing = cas_852) {
    std::vector<fixture::Entry> e = letters(missing);
    if (recounted_record) e[static_cast<std::size_t>(recounted_record - 2)].nflag = 2;
    return fixture::catalogue_image(static_cast<std::int16_t>(e.size()), e);
}
const std::string data_file = fixture::data_file(3, {-1, 0, -1});
const Files catalogue_files = {{"TALIX.DRC", catalogue()}, {"CAS.DAT", data_file}};
constexpr int missing_record = 5;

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

// ---------------------------------------------------------------- file names

// restore asked for the entry "MISS", whose data file the catalogue names
// `dfname` (blank: the first command-line argument names it), with the disk
// holding `on_disk` beside the catalogue, each a copy of the data file.
struct Recount {
    std::string dfname = cas_852;
    std::vector<std::string> on_disk = {};
    std::vector<std::string> args = {};
};
Row data_file_row(std::string name, std::vector<std::string> env, const Recount& r) {
    Row row = restore_row(std::move(name), std::move(env), "MISS", missing_record);
    row.files["TALIX.DRC"] = catalogue(0, r.dfname);
    // Not CAS.DAT, which an argument whose letters were lost on the way ("Č"
    // taken as "C") would find.
    if (!r.args.empty()) row.files.erase("CAS.DAT");
    for (const std::string& file : r.on_disk) row.files[file] = data_file;
    row.on_terminal.changed = {{"TALIX.DRC", catalogue(missing_record, r.dfname)}};
    row.args = r.args;
    return row;
}

// The same row when the data file is not found: the report names it as
// `shown` on the terminal, as `piped` through pipes (the code page's bytes
// on Windows, whose console window alone shows the code page).
Outcome not_found_report(const std::string& shown) {
    return {question, report("F6416: OPEN(" + shown + ")", "file not found"), 1};
}
Row missing_row(Row row, const std::string& shown) {
    row.on_terminal = not_found_report(shown);
    row.pipe_out = question;
    return row;
}
Row on_windows(Row row, Outcome windows) {
    row.windows = std::move(windows);
    return row;
}
// The row, where the system's converter has the set.
Row needing(std::string set, Row row) {
    row.system_set = std::move(set);
    return row;
}

// memtes with the example parameters whose save file is `sname`, in code
// page 852, and the disk holding `on_disk` besides TALIX.PAR.
const std::string sifra_852 = "\xE6IFRA.SAV";
Files memtes_files(const Files& on_disk = {}) {
    std::string par = slurp(EXAMPLE_PAR);
    par.replace(par.find("POOL.SAV "), 9, sifra_852);
    Files files = on_disk;
    files["TALIX.PAR"] = par;
    return files;
}
const std::string memtes_trace = std::string(30, ' ') + "\r\n%MINIT-D-mlen=   1000";
std::string memtes_question(const std::string& sname) {
    return "\r\n\r\n%MEMTES-W-Memory save file \"" + sname + "     \" already exists.\r\n" +
           std::string(10, ' ') + "Do you want to proceed (y/n)? ";
}
const std::string several_in_case = "invalid file name: several files differ from it only in case";

// ---------------------------------------------------------------- refusals

std::string refusal(const std::string& value) {
    return "TALIX_CODEPAGE=" + value +
           ": not a code page these programs can use here (try 437, 850, 852, 855, 857, 866, 1250, 1251 or "
           "1252)\r\n";
}

// ---------------------------------------------------------------- the setting's spellings

// One rule on every system: digits as code pages are named, "CP" before
// them or not; a name the system's converter knows (Linux only); nothing
// that the converter would read as an option or as the current set. Through
// pipes the Windows build shows the page's bytes as they are.
std::vector<Row> spellings() {
    struct Spelling {
        std::string name, value;
        bool taken;
        bool taken_on_windows;
        std::string shown = {};  // in the refusal, where it is not the value
    } const table[] = {
        {"digits", "852", true, true},
        {"cp_before_the_digits", "cp852", true, true},
        {"CP_before_the_digits", "CP852", true, true},
        {"Cp_before_the_digits", "Cp852", true, true},
        {"a_converters_own_name", "IBM852", true, false},
        {"trailing_blank", "852 ", false, false},
        {"leading_blank", " 852", false, false},
        {"trailing_tab", "852\t", false, false, "852?"},
        {"blank_after_cp", "CP 852", false, false},
        {"plus_sign", "+852", false, false},
        {"leading_zero", "0852", false, false},
        {"leading_zeros", "00852", false, false},
        {"leading_zeros_after_cp", "CP00852", false, false},
        {"blank", " ", false, false},
        {"blanks", "   ", false, false},
        {"slash", "/", false, false},
        {"two_slashes", "//", false, false},
        {"three_slashes", "///", false, false},
        {"trailing_slash", "852/", false, false},
        {"converter_option", "852//TRANSLIT", false, false},
        {"converter_option_after_cp", "CP852//IGNORE", false, false},
        {"converter_option_alone", "//TRANSLIT", false, false},
        {"comma", ",", false, false},
        {"trailing_comma", "852,", false, false},
        {"dot", ".", false, false},
        // Windows' numbers of its current code pages: ANSI, OEM, Mac, the thread's.
        {"page_0", "0", false, false},
        {"page_1", "1", false, false},
        {"page_2", "2", false, false},
        {"page_3", "3", false, false},
    };
    std::vector<Row> rows;
    for (const Spelling& s : table) {
        const Outcome taken = {demo_shows(croatian_utf8, croatian_columns)};
        const Outcome refused = {"", refusal(s.shown.empty() ? s.value : s.shown), 1};
        rows.push_back({.name = s.name,
                        .program = DEMO,
                        .files = page_of(croatian_852),
                        .env = {utf8_locale, "TALIX_CODEPAGE=" + s.value},
                        .on_terminal = s.taken ? taken : refused,
                        .windows = s.taken_on_windows ? croatian_raw : refused,
                        // Taken on Linux alone: a name of the converter's own.
                        .system_set = s.taken && !s.taken_on_windows ? s.value : ""});
    }
    return rows;
}

// ---------------------------------------------------------------- the terminal's set

std::string terminal_refused(const std::string& set) {
    return "TALIX_CODEPAGE=852: the terminal's character set " + set +
           " is neither UTF-8 nor of one byte a character with ASCII's blank, digits and letters\r\n";
}

// Locales made for the run (LOCPATH), or named and not there: a set that
// does not keep ASCII's letters where ASCII has them, or of several bytes a
// character, is refused before anything is opened, however the locale is
// chosen; without the setting nothing changes. The Windows build takes no
// locale: through pipes it shows the page's bytes.
std::vector<Row> terminals() {
    const Files memtes_files = {{"TALIX.PAR", slurp(EXAMPLE_PAR)}};
    const Outcome ebcdic = {"", terminal_refused("EBCDIC-US"), 1};
    auto terminal = [&](std::string name, std::string locale, std::vector<std::string> made, bool set,
                        Outcome want) {
        std::vector<std::string> env = {std::move(locale)};
        if (set) env.push_back(cp852);
        return Row{.name = std::move(name),
                   .program = DEMO,
                   .files = page_of(croatian_852),
                   .env = std::move(env),
                   .on_terminal = std::move(want),
                   .windows = croatian_raw,
                   .own_locales = true,
                   .locales = std::move(made)};
    };
    Row memtes = terminal("ebcdic_memtes_opens_none", "LC_ALL=x.EBCDIC-US", {"EBCDIC-US"}, true, ebcdic);
    memtes.program = MEMTES;
    memtes.files = memtes_files;
    memtes.input = "y\r\n";
    memtes.linux_only = true;
    Row latin2 = terminal("latin2_locale", "LC_ALL=x.ISO-8859-2", {"ISO-8859-2"}, true,
                          {demo_shows(croatian_latin2, croatian_columns)});
    latin2.system_set = "ISO-8859-2";
    return {
        terminal("ebcdic_locale_in_lc_all", "LC_ALL=x.EBCDIC-US", {"EBCDIC-US"}, true, ebcdic),
        terminal("ebcdic_locale_in_lc_ctype", "LC_CTYPE=x.EBCDIC-US", {"EBCDIC-US"}, true, ebcdic),
        terminal("ebcdic_locale_in_lang", "LANG=x.EBCDIC-US", {"EBCDIC-US"}, true, ebcdic),
        terminal("ebcdic_not_installed", "LC_ALL=x.EBCDIC-US", {}, true, ebcdic),
        terminal("ebcdic_without_setting", "LC_ALL=x.EBCDIC-US", {"EBCDIC-US"}, false, croatian_raw),
        // Big5: its converter loads no library beside it, whose loading memcheck misreads.
        terminal("big5_locale", "LC_ALL=x.BIG5", {"BIG5"}, true, {"", terminal_refused("BIG5"), 1}),
        terminal("big5_locale_not_installed", "LC_ALL=x.BIG5", {}, true, {"", terminal_refused("BIG5"), 1}),
        terminal("option_in_locale_name", "LC_ALL=x.//TRANSLIT", {}, true,
                 {"", terminal_refused("//TRANSLIT"), 1}),
        latin2,
        memtes,
    };
}

// ---------------------------------------------------------------- converters loaded at run time

std::vector<Row> converters() {
    struct Page {
        const char* number;
        const char* byte;
        const char* letter;            // in UTF-8
        const char* loaded_from = "";  // the set the converter loads, where none is built in
    } const pages[] = {
        {"437", "\x82", "é"},
        {"850", "\x9B", "ø"},
        {"852", "\xAC", "Č"},
        {"855", "\x80", "ђ"},
        {"857", "\x8D", "ı"},
        {"866", "\x80", "А"},
        {"1250", "\x8A", "Š"},
        {"1251", "\xC0", "А"},
        {"1252", "\x80", "€"},
        // Loaded: ISO-8859-5's letter, where code page 737 has a box corner.
        {"737", "\xC0", "Р", "ISO-8859-5"},
    };
    std::vector<Row> rows;
    for (const Page& p : pages)
        rows.push_back({.name = std::string("cp_") + p.number,
                        .program = DEMO,
                        .files = page_of(std::string(" ") + p.byte),
                        .env = {utf8_locale, std::string("TALIX_CODEPAGE=") + p.number},
                        .on_terminal = {demo_shows(std::string(" ") + p.letter, 2)},
                        .windows = Outcome{demo_shows(std::string(" ") + p.byte, 2)},
                        .converters_redirected = true,
                        .system_set = p.loaded_from});
    return rows;
}

std::vector<Row> rows() {
    Row missing_data_file = restore_row("restore_name_in_terminal_set", {utf8_locale, cp852}, "MISS", 0);
    missing_data_file.on_terminal = {question, report("F6416: OPEN(ČAS.DAT)", "file not found"), 1};
    missing_data_file.pipe_out = question;
    missing_data_file.windows = Outcome{question,
                                        report("F6416: OPEN(\xAC"
                                               "AS.DAT)",
                                               "file not found"),
                                        1};
    // clang-format off
    return {
        {.name = "demo_852_in_utf8", .program = DEMO, .files = page_of(croatian_852),
         .env = {utf8_locale, cp852}, .on_terminal = {demo_shows(croatian_utf8, croatian_columns)},
         .windows = croatian_raw},
        {.name = "demo_unset_shows_the_bytes", .program = DEMO, .files = page_of(croatian_852),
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

        typed_raw_on_windows(restore_row("restore_letter_typed_in_utf8", {utf8_locale, cp852}, "ČAS", 2)),
        typed_raw_on_windows(restore_row("restore_five_letters_as_five", {utf8_locale, cp852},
                                         "ŽUTČĆ", 3)),
        // The euro sign is not in code page 852: it becomes the substitute "?".
        typed_raw_on_windows(restore_row("restore_letter_code_page_lacks", {utf8_locale, cp852},
                                         "€BC", 4)),
        restore_row("restore_unset_takes_utf8_bytes", {utf8_locale}, "ČAS", 0),
        missing_data_file,

        // The catalogue names its data file in code page 852, the file system
        // in its own set: the name the user sees is the file.
        data_file_row("restore_data_file_in_letters", {utf8_locale, cp852},
                      {.on_disk = {"ČAS.DAT"}}),
        data_file_row("restore_letters_other_case", {utf8_locale, cp852}, {.on_disk = {"čas.dat"}}),
        // Unset, a name is its bytes on Linux, as before; on Windows they are
        // in the OEM code page (437 under wine), as the home system took them.
        on_windows(data_file_row("restore_unset_name_is_bytes", {utf8_locale},
                                 {.on_disk = {cas_852}}),
                   not_found_report(cas_852)),
        on_windows(missing_row(data_file_row("restore_unset_windows_oem",
                                             {utf8_locale}, {.on_disk = {"¼AS.DAT"}}),
                               cas_852),
                   Outcome{dialogue("RE", Console::pipes), "", 0,
                           {{"TALIX.DRC", catalogue(missing_record)}}}),
        // A byte without a character in code page 1250, a letter that the
        // locale's set lacks: no file has the name, whatever the disk holds.
        on_windows(missing_row(data_file_row("restore_undefined_byte_no_file",
                                             {utf8_locale, "TALIX_CODEPAGE=1250"},
                                             {.dfname = "\x81" "AS.DAT",
                                              .on_disk = {"\x81" "AS.DAT", "?AS.DAT", "\uFFFDAS.DAT"}}),
                               "\uFFFDAS.DAT"),
                   not_found_report("\x81" "AS.DAT")),
        needing("ISO-8859-2",
                on_windows(missing_row(data_file_row("restore_letter_locale_lacks",
                                                     {"LANG=hr_HR.ISO-8859-2", "TALIX_CODEPAGE=866"},
                                                     {.dfname = "\x80" "AS.DAT", .on_disk = {"\x80" "AS.DAT", "?AS.DAT"}}),
                                       "?AS.DAT"),
                           not_found_report("\x80" "AS.DAT"))),
        // A blank name in the catalogue: the argument, typed in UTF-8, is
        // taken in the code page's letters.
        data_file_row("restore_argument_in_utf8", {utf8_locale, cp852},
                      {.dfname = "", .on_disk = {"čas.dat"}, .args = {"ČAS.DAT"}}),
        on_windows(missing_row(data_file_row("restore_argument_as_typed", {utf8_locale, cp852},
                                             {.dfname = "", .args = {"ŽAS.DAT"}}),
                               "ŽAS.DAT"),
                   not_found_report("\xA6" "AS.DAT")),
        {.name = "memtes_save_file_in_letters", .program = MEMTES, .files = memtes_files(),
         .env = {utf8_locale, cp852}, .on_terminal = {memtes_trace + "\r\n \r\n\r\n", "", 0,
                                                      {{"ŠIFRA.SAV", memtes_test::example_save_file()}}}},
        // Deleting the old save file would leave its name to its twin.
        {.name = "memtes_twin_in_letters_case", .program = MEMTES,
         .files = memtes_files({{"ŠIFRA.SAV", "old"}, {"šifra.sav", "other"}}), .env = {utf8_locale, cp852},
         .input = "y\r\n", .on_terminal = {memtes_trace + memtes_question("ŠIFRA.SAV"),
                                            report("F6412: CLOSE(ŠIFRA.SAV)", several_in_case), 1},
         .windows = Outcome{memtes_trace + memtes_question(sifra_852), report("F6412: CLOSE(" + sifra_852 + ")",
                                                                              several_in_case), 1}},
        {.name = "memtes_unknown_code_page", .program = MEMTES,
         .files = {{"TALIX.PAR", slurp(EXAMPLE_PAR)}}, .env = {utf8_locale, "TALIX_CODEPAGE=853"}, .input = "y\r\n", .on_terminal = {"", refusal("853"), 1}},
        {.name = "demo_refuses_multibyte_set", .program = DEMO, .files = page_of(" a"),
         .env = {utf8_locale, "TALIX_CODEPAGE=UTF-8"}, .on_terminal = {"", refusal("UTF-8"), 1}},
    };
    // clang-format on
}

// ---------------------------------------------------------------- the run's own folders

// A folder under /tmp that the programs' user may read, removed at the end.
struct OwnFolder {
    std::string path;
    OwnFolder() {
        char name[] = "/tmp/talix-letters-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        path = name;
        chmod(name, 0755);
    }
    ~OwnFolder() { std::filesystem::remove_all(path); }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
};

// The locale x.CHARMAP in `folder`, made from the C locale's source; empty,
// or why it cannot be made here.
std::string make_locale(const std::string& folder, const std::string& charmap) {
    const std::string locale = folder + "/x." + charmap;
    const std::string command =
        "localedef -i C -f " + charmap + " -c --no-warnings=ascii '" + locale + "' >/dev/null 2>&1";
    [[maybe_unused]] int status = std::system(command.c_str());  // warnings give a status too
    if (std::filesystem::exists(locale + "/LC_CTYPE")) return "";
    return "localedef cannot make a locale of " + charmap +
           " here (it needs the C locale's source and the charmap, of Debian's package locales)";
}

// With GCONV_PATH on a folder that takes every code page number's name to
// ISO-8859-5, the nine built-in code pages still show their own letters: they
// never reach the system's converter. Another number is converted at run
// time (737), and so by what the environment points at.
void redirect_converters(const std::string& folder) {
    std::ofstream modules(folder + "/gconv-modules");
    for (std::string_view page : talix::io::built_in_code_pages)
        modules << "alias CP" << page << "// ISO-8859-5//\n";
    modules << "alias CP737// ISO-8859-5//\n";
}

// Under wine the host's font library reads the locale variables too, and
// warns of a name it does not know before the program starts: its lines are
// wine's, not the program's.
std::string without_wine_warnings(std::string err) {
    if (!harness::windows_programs()) return err;
    static constexpr std::string_view warning = "Fontconfig warning: ";
    for (std::size_t at; (at = err.find(warning)) != std::string::npos;) {
        std::size_t end = err.find('\n', at);
        err.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    return err;
}

class Letters : public testing::TestWithParam<std::tuple<Row, Console>> {};

TEST_P(Letters, Run) {
    const auto& [row, console] = GetParam();
    if (!harness::console_available(console)) GTEST_SKIP();
    if (row.linux_only && harness::windows_programs()) GTEST_SKIP() << "the Windows build takes no locale";
    if (!row.system_set.empty() && !harness::windows_programs() &&
        !harness::system_has_character_set(row.system_set.c_str()))
        GTEST_SKIP() << "the system's converter has no " << row.system_set;
    Outcome want = row.on_terminal;
    if (console == Console::pipes && row.pipe_out) want.out = *row.pipe_out;
    if (harness::windows_programs() && row.windows) want = *row.windows;
    std::vector<std::string> env = row.env;
    std::optional<OwnFolder> own;
    if (row.own_locales || row.converters_redirected) own.emplace();
    if (row.own_locales) {
        if (!harness::windows_programs())
            for (const std::string& charmap : row.locales)
                if (std::string why = make_locale(own->path, charmap); !why.empty()) GTEST_SKIP() << why;
        env.push_back("LOCPATH=" + own->path);
    }
    if (row.converters_redirected) {
        redirect_converters(own->path);
        env.push_back("GCONV_PATH=" + own->path);
    }
    harness::Result r = harness::run({.program = row.program,
                                      .args = row.args,
                                      .files = {row.files.begin(), row.files.end()},
                                      .input = row.input,
                                      .console = console,
                                      .env = env});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(harness::visible(r.out), harness::visible(want.out));
    EXPECT_EQ(harness::visible(without_wine_warnings(r.err)), harness::visible(want.err));
    EXPECT_EQ(r.status, want.status);
    Files files = row.files;
    for (const auto& [name, bytes] : want.changed) files[name] = bytes;
    EXPECT_EQ(r.files, files);
}

INSTANTIATE_TEST_SUITE_P(Rows, Letters, testing::Combine(testing::ValuesIn(rows()), harness::both_consoles()),
                         harness::row_and_console<Row>);
INSTANTIATE_TEST_SUITE_P(Spellings, Letters,
                         testing::Combine(testing::ValuesIn(spellings()), harness::both_consoles()),
                         harness::row_and_console<Row>);
INSTANTIATE_TEST_SUITE_P(Terminals, Letters,
                         testing::Combine(testing::ValuesIn(terminals()), harness::both_consoles()),
                         harness::row_and_console<Row>);
INSTANTIATE_TEST_SUITE_P(Converters, Letters,
                         testing::Combine(testing::ValuesIn(converters()), harness::both_consoles()),
                         harness::row_and_console<Row>);

}  // namespace
