// File names in the code page's letters, converted where they meet the file
// system: what the system is asked for, through the platform table, when a
// program names a file in code-page bytes; the entries it gives back, in
// the code page's letters; the names that no file can have.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "io/detail/code_page_setting.hpp"
#include "io/detail/file_name_question.hpp"
#include "io/detail/names.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/units.hpp"
#include "system_sets.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::Unit;
using io::platform::os;
namespace error = io::error;
constexpr auto old = io::OpenStatus::old;
constexpr auto unknown = io::OpenStatus::unknown;

// "ČAS.DAT" in code page 852 and in UTF-8.
const std::string cas_852 =
    "\xAC"
    "AS.DAT";
const std::string cas_utf8 = "ČAS.DAT";

std::vector<std::string> opened;  // the paths the system was asked to open
int recording_open(const char* path, io::platform::Rights rights, io::platform::Create create) {
    opened.emplace_back(path);
    return io::platform::system_calls.open(path, rights, create);
}

const char* home_page = nullptr;
const char* names_code_page() { return home_page; }
bool names_in_utf8() { return false; }

// The platform's rule for names: POSIX's (names in the terminal's set,
// unset names as bytes), or Windows' (names in UTF-8 through its wide calls,
// unset names in its OEM code page).
struct Rule {
    bool windows = false;
    const char* oem = nullptr;
};
const Rule windows_437 = {true, "437"};

class FileSystemNames : public FileLayer {
   protected:
    // TALIX_CODEPAGE = `page` (empty: unset) on a terminal of `set`.
    void start_names(const std::string& page, const std::string& set = "UTF-8", Rule rule = {}) {
        start_with_code_page(page, set);
        home_page = rule.oem;
        if (rule.windows) os.names_in_terminal_set = names_in_utf8;
        os.names_code_page = names_code_page;
        os.open = recording_open;
        opened.clear();
        io::detail::take_code_page_setting();
    }
    static void make_all(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            if (n.back() == '/')
                mkdir(n.c_str(), 0755);
            else
                make(n.c_str(), "");
        }
    }
};

std::int16_t open_status(Unit u, const io::OpenSpec& spec) {
    std::int16_t code = 99;
    io::open(u, io::status(code), spec);
    return code;
}

TEST_F(FileSystemNames, TheSystemIsAskedForItsOwnSpelling) {
    struct Case {
        const char* what;
        std::string page, set;
        Rule rule;
        std::vector<std::string> on_disk;
        std::string name;
        io::OpenStatus status;
        std::int16_t error;
        std::string opened;        // the file the unit is connected to
        bool system_asked = true;  // whether the system was asked to open anything
    } const cases[] = {
        {"utf-8", "852", "UTF-8", {}, {cas_utf8}, cas_852, old, 0, cas_utf8},
        {"latin-2",
         "852",
         "ISO-8859-2",
         {},
         {"\xC8"
          "AS.DAT"},
         cas_852,
         old,
         0,
         "\xC8"
         "AS.DAT"},
        {"the code page's case pairs", "852", "UTF-8", {}, {"čas.dat"}, cas_852, old, 0, "čas.dat"},
        {"a directory part in another case",
         "852",
         "UTF-8",
         {},
         {"Č/", "Č/X.DAT"},
         "\x9F\\x.dat",
         old,
         0,
         "Č/X.DAT"},
        {"exact first",
         "852",
         "UTF-8",
         {},
         {cas_utf8, "čas.dat"},
         "\x9F"
         "as.dat",
         old,
         0,
         "čas.dat"},
        {"no twin taken",
         "852",
         "UTF-8",
         {},
         {cas_utf8, "čas.dat"},
         "\xAC"
         "as.dat",
         old,
         error::bad_file_name,
         ""},
        {"windows: utf-8 whatever the terminal",
         "852",
         "ISO-8859-2",
         windows_437,
         {cas_utf8},
         cas_852,
         old,
         0,
         cas_utf8},
        {"unset: the bytes as they stand", "", "UTF-8", {}, {cas_852}, cas_852, old, 0, cas_852},
        {"unset: ascii cases only",
         "",
         "UTF-8",
         {},
         {"\x9F"
          "AS.DAT"},
         cas_852,
         old,
         error::file_not_found,
         ""},
        {"windows unset: the oem code page",
         "",
         "UTF-8",
         windows_437,
         {"¼AS.DAT"},
         cas_852,
         old,
         0,
         "¼AS.DAT"},
        {"windows unset: its case pairs", "", "UTF-8", windows_437, {"É.DAT"}, "\x82.dat", old, 0, "É.DAT"},
        // A byte without a character, a letter that the file system's set
        // lacks: no file has the name, whatever stands on disk.
        {"no character: old",
         "1250",
         "UTF-8",
         {},
         {"\x81"
          "AS.DAT",
          "?AS.DAT", "\uFFFDAS.DAT"},
         "\x81"
         "AS.DAT",
         old,
         error::file_not_found,
         "",
         false},
        {"no character: unknown",
         "1250",
         "UTF-8",
         {},
         {},
         "\x81"
         "AS.DAT",
         unknown,
         error::bad_file_name,
         "",
         false},
        {"not in the locale's set",
         "866",
         "ISO-8859-2",
         {},
         {"\x80"
          "AS.DAT",
          "?AS.DAT"},
         "\x80"
         "AS.DAT",
         old,
         error::file_not_found,
         "",
         false},
        // An entry that the code page cannot hold matches no name.
        {"an entry without a letter of the code page",
         "852",
         "UTF-8",
         {},
         {"€AS.DAT",
          "\xFF"
          "AS.DAT"},
         "?as.dat",
         old,
         error::file_not_found,
         ""},
    };
    SystemSets system;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!system.has_page(c.page) || !system.has(c.set.c_str())) continue;
        start_names(c.page, c.set, c.rule);
        make_all(c.on_disk);
        EXPECT_EQ(open_status(Unit{10}, {.file = c.name, .status = c.status}), c.error) << c.what;
        if (c.error == 0) {
            EXPECT_EQ(opened.back(), c.opened) << c.what;
            // Inquire and delete find the same file (a twin refuses the delete).
            EXPECT_TRUE(io::exists(c.name)) << c.what;
            if (c.on_disk.size() == 1) {
                io::close(Unit{10}, {.status = io::CloseStatus::remove});
                EXPECT_FALSE(there(c.opened.c_str())) << c.what;
            }
        } else if (c.error != error::bad_file_name || c.status != old) {
            EXPECT_FALSE(io::exists(c.name)) << c.what;
        }
        EXPECT_EQ(!opened.empty(), c.system_asked) << c.what;
        end();
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    }
    SKIP_IF_MISSING(system);
}

TEST_F(FileSystemNames, ReportsNameTheFileInTheUsersLetters) {
    static const std::string no_character = std::string("\x81") + "AS.DAT";
    start_names("1250");
    EXPECT_EQ(exit_of([] { io::open(Unit{10}, {.file = no_character}); }), 1);
    EXPECT_EQ(err(),
              "\r\nrun-time error F6412: OPEN(\uFFFDAS.DAT)\r\n- invalid file name: a letter that this "
              "system's file names cannot hold\r\n");
    // A new file's name held by an entry in another case: the entry met.
    start_names("852");
    make_all({"čas.dat"});
    EXPECT_EQ(exit_of([] { io::open(Unit{10}, {.file = cas_852, .status = io::OpenStatus::new_file}); }), 1);
    EXPECT_EQ(err(), "\r\nrun-time error F6415: OPEN(ČAS.DAT)\r\n- file already exists: čas.dat\r\n");
}

// Deleting one of two files whose names differ in the case of a national
// letter would leave the name to the other.
TEST_F(FileSystemNames, TheDeleteRuleKnowsTheCodePagesCases) {
    for (const char* page : {"852", ""}) {
        start_names(page);
        make_all({"ŠIFRA.SAV", "šifra.sav"});
        const std::string name = page[0] ? "\xE6IFRA.SAV" : "ŠIFRA.SAV";
        ASSERT_EQ(open_status(Unit{10}, {.file = name, .status = old}), 0) << page;
        std::int16_t code = 99;
        io::close(Unit{10}, io::status(code), {.status = io::CloseStatus::remove});
        // Unset, the names' bytes differ in more than an ASCII letter's case.
        EXPECT_EQ(code, page[0] ? error::bad_file_name : 0) << page;
        EXPECT_EQ(there("ŠIFRA.SAV"), page[0] != 0) << page;
        EXPECT_TRUE(there("šifra.sav")) << page;
        end();
        std::filesystem::remove_all("ŠIFRA.SAV");
        std::filesystem::remove_all("šifra.sav");
    }
}

// Arguments come in the terminal's set and serve as names in the code
// page's letters, up to a name's 79 characters; a letter the code page lacks
// becomes the substitute, as it does when typed.
TEST_F(FileSystemNames, ArgumentsAreTakenInTheCodePage) {
    struct Case {
        std::string page, argument;
        std::string name;  // as the unit is named, for reports
        std::string opened;
    } const cases[] = {
        {"852", "  čas.dat ",
         "\x9F"
         "as.dat",
         cas_utf8},
        {"852", "€.DAT", "?.DAT", "?.DAT"},
        {"852", std::string(78, 'y') + "Č", std::string(78, 'y') + "\xAC", std::string(78, 'y') + "Č"},
        {"852", std::string(79, 'x') + "Č", std::string(79, 'x'), std::string(79, 'x')},
        {"", "čas.dat", "čas.dat", "čas.dat"},
    };
    for (const Case& c : cases) {
        start_names(c.page);
        make_all({cas_utf8});
        std::string program = "program", argument = c.argument;
        char* argv[] = {program.data(), argument.data(), nullptr};
        io::detail::keep_arguments(2, argv);
        ASSERT_EQ(open_status(Unit{10}, {.file = ""}), 0) << c.argument;
        EXPECT_EQ(io::detail::connection_of(Unit{10})->name.view(), c.name) << c.argument;
        EXPECT_EQ(opened.back(), c.opened) << c.argument;
        end();
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    }
}

TEST(CodePageCases, LettersPairedWhereTheCodePageHasBoth) {
    struct Case {
        const char* page;
        std::string a, b;
        bool same;
    } const cases[] = {
        {"852", "\xAC", "\x9F", true},   // Č č
        {"852", "\xE6", "\xE7", true},   // Š š
        {"852", "\xD1", "\xD0", true},   // Đ đ
        {"437", "\x90", "\x82", true},   // É é
        {"437", "\x9A", "\x81", true},   // Ü ü
        {"866", "\x80", "\xA0", true},   // А а
        {"866", "\x9F", "\xEF", true},   // Я я
        {"1253", "\xC1", "\xE1", true},  // Α α
        {"1253", "\xD3", "\xF2", true},  // Σ ς
        {"857", "\x98", "i", false},     // İ i
        {"857", "\x8D", "I", false},     // ı I
        {"852", "\x95", "\x96", true},   // Ľ ľ
        {"852", "\xBD", "\xBE", true},   // Ż ż
        {"852", "\x9D", "\x88", true},   // Ł ł
        {"", "\xAC", "\x9F", false},     // unset: bytes
    };
    SystemSets system;
    for (const Case& c : cases) {
        if (!system.has_page(c.page)) continue;
        io::testing::start_with_code_page(c.page, "UTF-8");
        EXPECT_EQ(io::same_file_name(c.a, c.b), c.same) << c.page << ' ' << c.a;
        io::testing::finish();
    }
    SKIP_IF_MISSING(system);
}

}  // namespace
}  // namespace io_test
