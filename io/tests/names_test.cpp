// The disk file a name means: '\' and '/' alike, the blanks around each part
// dropped, a file found in any case when it does not exist as given, and the
// names this system cannot map refused; then the same rule in every
// statement that takes a name.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fixtures.hpp"
#include "io/detail/platform.hpp"
#include "system_failures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::Lookup;
using io::Unit;
using io::platform::os;
namespace error = io::error;

// A layer on the disk that every test here starts from.
class Names : public FileLayer {
   protected:
    static void make_disk();
};

void Names::make_disk() {
    mkdir("Data", 0755);
    mkdir(std::string(79, 'x').c_str(), 0755);
    make("D.DAT", "upper\r\n");
    make("Twin.dat", "");
    make("TWIN.DAT", "");
    make("a b.dat", "");
    make("Data/pool.sav", "");
    make("\xC9.DAT", "");
}

int directory_reads = 0;
int counting_open_directory(const char* path) {
    ++directory_reads;
    return io::platform::system_calls.open_directory(path);
}

TEST_F(Names, WhichFileANameMeans) {
    const std::string blanks(25, ' ');
    struct Case {
        std::string name;
        std::string_view directory;
        Lookup lookup;
        std::string path;  // for found and absent
    } const cases[] = {
        {"D.DAT", "", Lookup::found, "D.DAT"},
        {"d.dat", "", Lookup::found, "D.DAT"},
        {"./d.Dat", "", Lookup::found, "./D.DAT"},
        {"  d.dat  ", "", Lookup::found, "D.DAT"},
        {"A B.DAT", "", Lookup::found, "a b.dat"},
        {"Twin.dat", "", Lookup::found, "Twin.dat"},  // the exact spelling wins
        {"twin.dat", "", Lookup::ambiguous, ""},
        {"DATA\\POOL.SAV", "", Lookup::found, "Data/pool.sav"},
        {"DATA\\" + blanks + "POOL.SAV", "", Lookup::found, "Data/pool.sav"},
        {"data /  pool.sav", "", Lookup::found, "Data/pool.sav"},
        {"POOL.SAV", "Data", Lookup::found, "Data/pool.sav"},
        {"DATA\\NEW.SAV", "", Lookup::absent, "Data/NEW.SAV"},
        {"none\\x.dat", "", Lookup::absent, "none/x.dat"},
        {"new.DAT", "", Lookup::absent, "new.DAT"},
        // Only the ASCII letters have cases: a code page's letters do not.
        {"\xE9.DAT", "", Lookup::absent, "\xE9.DAT"},
        {"\xC9.dat", "", Lookup::found, "\xC9.DAT"},
        // A part longer than a name is never matched in another case, not
        // even by its first 79 characters.
        {std::string(79, 'X') + "\\D.DAT", "", Lookup::absent, std::string(79, 'x') + "/D.DAT"},
        {std::string(80, 'X') + "\\D.DAT", "", Lookup::absent, std::string(80, 'X') + "/D.DAT"},
        {"C:D.DAT", "", Lookup::refused, ""},
        {"c:\\DATA\\POOL.SAV", "", Lookup::refused, ""},
        {"\\\\server\\D.DAT", "", Lookup::refused, ""},
    };
    start();
    make_disk();
    for (const Case& c : cases) {
        char path[200];
        io::FileOnDisk f = io::find_file(c.name, path, c.directory);
        EXPECT_EQ(f.lookup, c.lookup) << '"' << c.name << '"';
        if (c.lookup == Lookup::found || c.lookup == Lookup::absent) {
            EXPECT_EQ(f.path, c.path) << '"' << c.name << '"';
            EXPECT_EQ(f.why, "") << '"' << c.name << '"';
        } else {
            EXPECT_NE(f.why, "") << '"' << c.name << '"';
        }
    }
}

TEST_F(Names, DirectoriesAreReadOnlyForPartsNotSpeltAsOnDisk) {
    struct Case {
        const char* name;
        int reads;
    } const cases[] = {
        {"D.DAT", 0}, {"Data/pool.sav", 0}, {"d.dat", 1}, {"Data\\POOL.SAV", 1}, {"DATA\\POOL.SAV", 2},
    };
    start();
    make_disk();
    os.open_directory = counting_open_directory;
    for (const Case& c : cases) {
        directory_reads = 0;
        char path[100];
        io::find_file(c.name, path);
        EXPECT_EQ(directory_reads, c.reads) << c.name;
    }
    // The open pays for the name once; its records cost nothing more.
    directory_reads = 0;
    io::open(Unit{10},
             {.file = "d.dat", .access = io::Access::direct, .status = io::OpenStatus::old, .recl = 1});
    char byte = 0;
    for (int r = 1; r <= 5; ++r) io::read(io::record(Unit{10}, r), io::unformatted, io::bytes_into(&byte, 1));
    EXPECT_EQ(byte, 'r');  // "upper"
    EXPECT_EQ(directory_reads, 1);
}

std::int16_t open_status(Unit u, const io::OpenSpec& spec) {
    std::int16_t code = 99;
    io::open(u, io::status(code), spec);
    return code;
}

int refused_open_directory(const char*) { return system_failure::denied; }
long failing_read_directory(int, char*, std::size_t) { return system_failure::device; }

// A directory that cannot be read holds no file in another case: the name is
// taken as it stands.
TEST_F(Names, ADirectoryThatCannotBeRead) {
    for (bool at_open : {true, false}) {
        start();
        make_disk();
        if (at_open)
            os.open_directory = refused_open_directory;
        else
            os.read_directory = failing_read_directory;
        EXPECT_EQ(open_status(Unit{10}, {.file = "d.dat", .status = "OLD"}), error::file_not_found)
            << at_open;
        EXPECT_EQ(open_status(Unit{10}, {.file = "D.DAT", .status = "OLD"}), 0) << at_open;
        end();
    }
}

TEST_F(Names, EachStatusOnANameInAnotherCase) {
    struct Case {
        const char* what;
        io::OpenSpec spec;
        std::int16_t error;
        const char* created;  // the file the open made, if any
    } const cases[] = {
        {"old", {.file = "d.dat", .status = io::OpenStatus::old}, 0, nullptr},
        {"unknown", {.file = "d.dat"}, 0, nullptr},
        {"new", {.file = "d.dat", .status = io::OpenStatus::new_file}, error::file_exists, nullptr},
        {"new, other directory case",
         {.file = "DATA\\Pool.Sav", .status = "NEW"},
         error::file_exists,
         nullptr},
        {"new, absent", {.file = "DATA\\New.Sav", .status = "NEW"}, 0, "Data/New.Sav"},
        {"unknown, absent", {.file = "New.Sav"}, 0, "New.Sav"},
        {"old, several", {.file = "twin.dat", .status = "OLD"}, error::bad_file_name, nullptr},
        {"new, several", {.file = "twin.dat", .status = "NEW"}, error::bad_file_name, nullptr},
        {"unknown, drive", {.file = "C:D.DAT"}, error::bad_file_name, nullptr},
    };
    for (const Case& c : cases) {
        start();
        make_disk();
        EXPECT_EQ(open_status(Unit{10}, c.spec), c.error) << c.what;
        end();
        EXPECT_EQ(contents("D.DAT"), "upper\r\n") << c.what;
        if (c.created) {
            EXPECT_TRUE(there(c.created)) << c.what;
        }
        EXPECT_FALSE(there("d.dat")) << c.what;
        EXPECT_FALSE(there("twin.dat")) << c.what;
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    }
}

// Where drive letters and network names are the system's own (Windows), they
// are passed on to it as they stand.
TEST_F(Names, ADriveLetterIsTheSystemsOwnWhereItHasThem) {
    start();
    make_disk();
    os.drives_and_network_names = [] { return true; };
    for (const char* name : {"C:D.DAT", "\\\\server\\D.DAT"}) {
        char path[100];
        io::FileOnDisk f = io::find_file(name, path);
        EXPECT_NE(f.lookup, Lookup::refused) << name;
        EXPECT_EQ(f.why, "") << name;
    }
}

TEST_F(Names, ARefusedNameIsReportedWithTheReason) {
    struct Case {
        const char* name;
        const char* report;
    } const cases[] = {
        {"twin.dat",
         "\r\nrun-time error F6412: OPEN(twin.dat)\r\n- invalid file name: several files differ from it only "
         "in case\r\n"},
        {"C:D.DAT",
         "\r\nrun-time error F6412: OPEN(C:D.DAT)\r\n- invalid file name: this system has no drive "
         "letters\r\n"},
    };
    for (const Case& c : cases) {
        start();
        make_disk();
        EXPECT_EQ(exit_of([&] { io::open(Unit{10}, {.file = c.name, .status = io::OpenStatus::old}); }), 1);
        EXPECT_EQ(err(), c.report);
        end();
    }
}

// A new file that its directory holds in another case: the report names the
// entry met.
TEST_F(Names, ANewFileMetInAnotherCaseIsReportedWithTheEntry) {
    struct Case {
        const char* name;
        const char* report;
    } const cases[] = {
        {"d.dat", "\r\nrun-time error F6415: OPEN(d.dat)\r\n- file already exists: D.DAT\r\n"},
        {"DATA\\Pool.Sav",
         "\r\nrun-time error F6415: OPEN(DATA\\Pool.Sav)\r\n- file already exists: Data/pool.sav\r\n"},
        {"D.DAT", "\r\nrun-time error F6415: OPEN(D.DAT)\r\n- file already exists\r\n"},
    };
    for (const Case& c : cases) {
        start();
        make_disk();
        EXPECT_EQ(exit_of([&] { io::open(Unit{10}, {.file = c.name, .status = io::OpenStatus::new_file}); }),
                  1);
        EXPECT_EQ(err(), c.report);
        end();
    }
}

TEST_F(Names, OneFileUnderNamesInTwoCases) {
    start();
    make_disk();
    ASSERT_EQ(open_status(Unit{10}, {.file = "D.DAT"}), 0);
    EXPECT_EQ(open_status(Unit{11}, {.file = "d.dat"}), error::already_connected);
    EXPECT_EQ(open_status(Unit{10}, {.file = ".\\d.dat"}), 0);

    // Deleted at close: the file found, not a file of the name as given.
    io::close(Unit{10}, {.status = io::CloseStatus::remove});
    EXPECT_FALSE(there("D.DAT"));

    ASSERT_EQ(open_status(Unit{12}, {.file = "data\\pool.SAV", .status = "OLD"}), 0);
    io::close(Unit{12}, {.status = io::CloseStatus::remove});
    EXPECT_FALSE(there("Data/pool.sav"));
}

// A delete acts only on a name that means one file: deleting one of several
// would leave the name to another, and the file made anew under it could not
// be made.
TEST_F(Names, ADeleteActsOnlyOnANameThatMeansOneFile) {
    struct Case {
        const char* name;
        std::int16_t error;
        const char* gone;  // the file deleted, if any
    } const cases[] = {
        {"D.DAT", 0, "D.DAT"},
        {"d.dat", 0, "D.DAT"},
        {"Data\\POOL.SAV", 0, "Data/pool.sav"},  // the literal file below is another name
        {"Twin.dat", error::bad_file_name, nullptr},
        {"TWIN.DAT", error::bad_file_name, nullptr},
        {"DATA\\pool.sav", error::bad_file_name, nullptr},  // a file of that very name, and Data/pool.sav
        {"\xC9.DAT", 0, "\xC9.DAT"},  // no case in a code page's letters: "\xE9.DAT" is another name
    };
    const char* files[] = {"D.DAT",          "Twin.dat", "TWIN.DAT", "Data/pool.sav",
                           "DATA\\pool.sav", "\xC9.DAT", "\xE9.DAT"};
    for (const Case& c : cases) {
        start();
        make_disk();
        make("DATA\\pool.sav", "");
        make("\xE9.DAT", "");
        ASSERT_EQ(open_status(Unit{10}, {.file = c.name, .status = "OLD"}), 0) << c.name;
        directory_reads = 0;
        os.open_directory = counting_open_directory;
        std::int16_t code = 99;
        io::close(Unit{10}, io::status(code), {.status = io::CloseStatus::remove});
        EXPECT_EQ(code, c.error) << c.name;
        EXPECT_EQ(directory_reads, 1) << c.name;
        for (const char* f : files)
            EXPECT_EQ(there(f), c.gone == nullptr || f != std::string(c.gone)) << c.name << ": " << f;
        if (c.error) {
            // The unit stays connected; at the end its file is closed and kept.
            EXPECT_EQ(open_status(Unit{11}, {.file = c.name, .status = "OLD"}), error::already_connected)
                << c.name;
        }
        end();
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    }

    // A close that keeps its file reads no directory. A scratch file is the
    // layer's own: it goes, whatever shares its name in another case.
    start();
    make_disk();
    ASSERT_EQ(open_status(Unit{10}, {.file = "Twin.dat", .status = "OLD"}), 0);
    ASSERT_EQ(open_status(Unit{12}, {.status = io::OpenStatus::scratch}), 0);
    std::string scratch;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().starts_with("ZZ")) scratch = e.path().filename().string();
    ASSERT_FALSE(scratch.empty());
    std::string twin = scratch;
    for (char& ch : twin) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    make(twin.c_str(), "");
    os.open_directory = counting_open_directory;
    directory_reads = 0;
    io::close(Unit{10});
    io::close(Unit{12});
    EXPECT_EQ(directory_reads, 0);
    EXPECT_TRUE(there("Twin.dat"));
    EXPECT_FALSE(there(scratch.c_str()));
    EXPECT_TRUE(there(twin.c_str()));
}

TEST_F(Names, ARefusedDeleteIsReportedWithTheReason) {
    start();
    make_disk();
    ASSERT_EQ(open_status(Unit{10}, {.file = "Twin.dat", .status = "OLD"}), 0);
    EXPECT_EQ(exit_of([&] { io::close(Unit{10}, {.status = io::CloseStatus::remove}); }), 1);
    EXPECT_EQ(
        err(),
        "\r\nrun-time error F6412: CLOSE(Twin.dat)\r\n- invalid file name: several files differ from it only "
        "in case\r\n");
    end();
    EXPECT_TRUE(there("Twin.dat"));
    EXPECT_TRUE(there("TWIN.DAT"));
}

TEST_F(Names, Inquire) {
    start();
    make_disk();
    struct Case {
        const char* name;
        bool there;
    } const cases[] = {
        {"d.dat", true},     {"DATA\\POOL.SAV", true}, {"twin.dat", true}, {"C:D.DAT", false},
        {"DATA\\NUL", true}, {"data/Con.txt", true},   {"new.dat", false},
    };
    for (const Case& c : cases) EXPECT_EQ(io::exists(c.name), c.there) << c.name;
}

TEST_F(Names, ADeviceAfterADirectoryPart) {
    start();
    make_disk();
    ASSERT_EQ(open_status(Unit{10}, {.file = "DATA\\con"}), 0);
    io::write(Unit{10}, io::layout(io::chars()), " on the console");
    io::close(Unit{10});
    EXPECT_EQ(end(), "on the console\r\n");
    EXPECT_FALSE(there("Data/con"));
}

TEST(NameRules, TheSameFileNameAndDevices) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } const cases[] = {
        {"DATA\\X.DAT", "data/x.dat", true}, {"DATA\\  X.DAT", " data/x.dat", true},
        {"TALIX.DRC", "talix.drc", true},    {"a b.dat", "ab.dat", false},
        {"\xC9.DAT", "\xE9.DAT", false},
    };
    for (const Case& c : cases) EXPECT_EQ(io::same_file_name(c.a, c.b), c.same) << c.a << " / " << c.b;
    for (const char* device : {"nul", "DATA\\NUL", "data/Con.txt", " prn "})
        EXPECT_TRUE(io::is_device_name(device)) << device;
    for (const char* file : {"NULL", "NUL\\X.DAT", "DATA\\CONS", "NUL.A.SAV"})
        EXPECT_FALSE(io::is_device_name(file)) << file;
}

}  // namespace
}  // namespace io_test
