// Connecting units to files and devices: the open algorithm with its error
// numbers, the fall-back of modes, scratch files, close and inquire.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "fixtures.hpp"
#include "io/detail/platform.hpp"
#include "system_failures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::Unit;
using io::platform::os;
namespace error = io::error;

using Open = FileLayer;

// The code starts at 99, which no case expects, so a returned 0 shows that the open really stored
// a status. Passing io::status also makes a failed open come back as a number; an open without it
// ends the program, as the exit_of check further down shows.
std::int16_t open_status(Unit u, const io::OpenSpec& spec) {
    std::int16_t code = 99;
    io::open(u, io::status(code), spec);
    return code;
}

// Scratch files get names the tests don't know, so tests look for them by listing the current
// directory. Directories are listed too, and the size checks count on the directory holding
// nothing but what the test made.
std::set<std::string> files_here() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

// Each case is one open in a session of its own. Beside the error number, two things are held for
// every case, whether the open succeeds or not: old.dat keeps its bytes, and missing.dat is not
// made by the attempt to open it.
TEST_F(Open, ErrorNumbers) {
    // The two names stand on either side of the length limit: 79 characters open with 0, 80 give
    // bad_file_name.
    const std::string long_name(80, 'n');
    const std::string longest_name(79, 'n');
    struct Case {
        const char* what;
        Unit unit;
        io::OpenSpec spec;
        std::int16_t error;
    } const cases[] = {
        {"unit -32768", Unit{-32768}, {.file = "a.dat"}, error::bad_unit},
        {"unit 32768", Unit{32768}, {.file = "a.dat"}, error::bad_unit},
        {"unit -32767", Unit{-32767}, {.file = "a.dat"}, 0},
        {"name with scratch",
         Unit{10},
         {.file = "a.dat", .status = io::OpenStatus::scratch},
         error::name_with_scratch},
        {"name with scratch as text",
         Unit{10},
         {.file = "a.dat", .status = "scratch"},
         error::name_with_scratch},
        {"status", Unit{10}, {.file = "old.dat", .status = "OL"}, error::bad_status},
        {"mode", Unit{10}, {.file = "old.dat", .mode = "READS"}, error::bad_mode},
        {"access", Unit{10}, {.file = "old.dat", .access = "DIRECTLY", .recl = 4}, error::bad_access},
        {"blank mode", Unit{10}, {.file = "old.dat", .blank = "ZEROS"}, error::bad_blank},
        {"form", Unit{10}, {.file = "old.dat", .form = "FORM"}, error::bad_form},
        {"sharing", Unit{10}, {.file = "old.dat", .share = "DENY"}, error::bad_share},
        {"status ' old'", Unit{10}, {.file = "old.dat", .status = " old"}, 0},
        {"status 'OLD  '", Unit{10}, {.file = "old.dat", .status = "OLD  "}, 0},
        {"every keyword as text",
         Unit{10},
         {.file = "old.dat",
          .access = "Direct ",
          .form = " unformatted",
          .status = "unknown",
          .mode = "ReadWrite",
          .share = "denywr",
          .blank = "zero",
          .recl = 4},
         0},
        {"record length 0", Unit{10}, {.file = "old.dat", .recl = 0}, error::bad_record_length},
        {"record length 65531",
         Unit{10},
         {.file = "old.dat", .access = io::Access::direct, .recl = 65531},
         error::bad_record_length},
        {"record length 65530",
         Unit{10},
         {.file = "old.dat", .access = io::Access::direct, .recl = 65530},
         0},
        {"direct without record length",
         Unit{10},
         {.file = "old.dat", .access = io::Access::direct},
         error::bad_record_length},
        {"old, missing",
         Unit{10},
         {.file = "missing.dat", .status = io::OpenStatus::old},
         error::file_not_found},
        {"new, existing",
         Unit{10},
         {.file = "old.dat", .status = io::OpenStatus::new_file},
         error::file_exists},
        {"new, missing", Unit{10}, {.file = "new.dat", .status = io::OpenStatus::new_file}, 0},
        {"a directory", Unit{10}, {.file = "sub"}, error::access_denied},
        {"missing directory", Unit{10}, {.file = "none/a.dat"}, error::file_not_found},
        {"name of 80 characters", Unit{10}, {.file = long_name}, error::bad_file_name},
        {"name of 79 characters", Unit{10}, {.file = longest_name}, 0},
        {"device, direct",
         Unit{10},
         {.file = "CON", .access = io::Access::direct, .recl = 4},
         error::device_form},
        {"device, unformatted",
         Unit{10},
         {.file = "nul.txt", .form = io::FileForm::unformatted},
         error::device_form},
        {"device, binary", Unit{10}, {.file = "NUL", .form = io::FileForm::binary}, 0},
    };
    // Nearly all cases use unit 10, and an open on a unit still connected follows other rules (the
    // same file with another access gives reopen_changes), so each case needs its own start() and
    // end().
    for (const Case& c : cases) {
        start();
        make("old.dat", "old\r\n");
        // From the second pass on the directory is there already; create_directory then returns
        // false and doesn't throw, so it needs no clean-up between cases.
        std::filesystem::create_directory("sub");
        EXPECT_EQ(open_status(c.unit, c.spec), c.error) << c.what;
        // A failure handed over through a status must not print a run-time error report as well.
        EXPECT_EQ(err(), "") << c.what;
        end();
        // Checked after end(), so that anything the closing of the units might do to the file
        // counts too.
        EXPECT_EQ(contents("old.dat"), "old\r\n") << c.what;
        EXPECT_EQ(there("missing.dat"), false) << c.what;
    }
}

// Unit 10 holds a.dat in each case, and the case's open comes second. Another unit is refused
// whether the name matches apart from case and blanks or differs and leads to the same file. On
// unit 10 itself the same name is accepted, unless the open asks for another access or form.
TEST_F(Open, TheSameFileOnTwoUnits) {
    struct Case {
        const char* what;
        Unit unit;
        io::OpenSpec spec;
        std::int16_t error;
    } const cases[] = {
        {"same name", Unit{11}, {.file = "a.dat"}, error::already_connected},
        {"same name in another case", Unit{11}, {.file = " A.DAT"}, error::already_connected},
        {"another path", Unit{11}, {.file = "./a.dat"}, error::already_connected},
        {"a link", Unit{11}, {.file = "link.dat"}, error::already_connected},
        {"another file", Unit{11}, {.file = "b.dat"}, 0},
        {"same name, same unit", Unit{10}, {.file = "a.dat"}, 0},
        {"same name, same unit, other access",
         Unit{10},
         {.file = "a.dat", .access = io::Access::direct, .recl = 2},
         error::reopen_changes},
        {"same name, same unit, other form",
         Unit{10},
         {.file = "a.dat", .form = io::FileForm::binary},
         error::reopen_changes},
    };
    for (const Case& c : cases) {
        start();
        make("a.dat", "");
        // A hard link is a second name with nothing in common with the first, so comparing names
        // can't find the clash; the files themselves have to be compared. The link is removed at
        // the end of each pass because create_hard_link throws if the name is already taken.
        std::filesystem::create_hard_link("a.dat", "link.dat");
        open_status(Unit{10}, {.file = "a.dat"});
        EXPECT_EQ(open_status(c.unit, c.spec), c.error) << c.what;
        end();
        std::filesystem::remove("link.dat");
    }
    // Devices differ in this: NUL may be on several units at once, here 10 and 11, while CON, once
    // on unit 12, is refused to unit 13, in small letters too.
    start();
    EXPECT_EQ(open_status(Unit{10}, {.file = "NUL"}), 0);
    EXPECT_EQ(open_status(Unit{11}, {.file = "nul"}), 0);
    EXPECT_EQ(open_status(Unit{12}, {.file = "CON"}), 0);
    EXPECT_EQ(open_status(Unit{13}, {.file = "con"}), error::already_connected);
}

// A unit closed before the file's own leaves a free slot below it: the
// checks still reach the file, and the freed slot is taken again.
TEST_F(Open, TheSameFileBehindAFreedSlot) {
    start();
    make("a.dat", "");
    make("b.dat", "");
    std::filesystem::create_hard_link("a.dat", "link.dat");
    // The order matters: b.dat on unit 9 is opened first so that its slot comes before the one of
    // a.dat, and closing unit 9 then leaves the gap in front of the file to be found.
    open_status(Unit{9}, {.file = "b.dat"});
    open_status(Unit{10}, {.file = "a.dat"});
    io::close(Unit{9});
    EXPECT_EQ(open_status(Unit{11}, {.file = "link.dat"}), error::already_connected);
    EXPECT_EQ(open_status(Unit{11}, {.file = "A.DAT"}), error::already_connected);
    // b.dat is free again after the close and may go to unit 11. The next open, of b.dat on unit
    // 12, shows that a file in the reused slot is found like any other.
    EXPECT_EQ(open_status(Unit{11}, {.file = "b.dat"}), 0);
    EXPECT_EQ(open_status(Unit{12}, {.file = "b.dat"}), error::already_connected);
}

// The calls an open makes: a file that exists as named is opened, with no
// question before; the system is asked what it is only when that answer is
// used (a file opened only to read may be a directory, another unit may
// have it), and a directory is read only for a name that leads to no file
// or for a file to be made.
struct Calls {
    // Counters left out of a case's initializer are 0, so a case also states which calls must not
    // happen. No case names exists: an open is never to ask that question.
    int opens = 0, exists = 0, infos = 0, directories = 0;
    bool operator==(const Calls&) const = default;
};
// Kept at namespace scope because the counting functions receive just the arguments of the system
// call they replace and have no other place to count in.
Calls calls;
// Forwards to system_calls, the system's own table, and not to os: os.open is this very function
// during the test, and calling it would recurse without end.
int counted_open(const char* path, io::platform::Rights r, io::platform::Create c) {
    ++calls.opens;
    return io::platform::system_calls.open(path, r, c);
}
bool counted_exists(const char* path) {
    ++calls.exists;
    return io::platform::system_calls.exists(path);
}
int counted_info(int fd, io::FileInfo* info) {
    ++calls.infos;
    return io::platform::system_calls.info(fd, info);
}
int counted_open_directory(const char* path) {
    ++calls.directories;
    return io::platform::system_calls.open_directory(path);
}

// Opening A.DAT where a.dat exists shows the longest path: the open of the name as given fails,
// the directory is read for a name that differs in case, and a second open takes the name found.
// That makes 2 opens and 1 directory.
TEST_F(Open, NoCallBeyondWhatTheOpenNeeds) {
    struct Case {
        const char* what;
        io::OpenSpec spec;
        // When true, b.dat is already on unit 11. Both files must then be identified to tell
        // whether they are one, which gives the 2 infos of that case.
        bool beside_another;
        Calls made;
        std::int16_t error = 0;
    } const cases[] = {
        {"a file alone", {.file = "a.dat", .status = "OLD"}, false, {.opens = 1}},
        {"beside another file: both asked once", {.file = "a.dat"}, true, {.opens = 1, .infos = 2}},
        {"opened to read", {.file = "a.dat", .mode = "READ"}, false, {.opens = 1, .infos = 1}},
        {"a new file", {.file = "new.dat", .status = "NEW"}, false, {.opens = 1, .directories = 1}},
        {"a new file of a name taken",
         {.file = "a.dat", .status = "NEW"},
         false,
         {.opens = 1, .directories = 1},
         error::file_exists},
        {"an old file not there",
         {.file = "none.dat", .status = "OLD"},
         false,
         {.opens = 2, .directories = 1},
         error::file_not_found},
#ifndef _WIN32
        {"a name in another case", {.file = "A.DAT", .status = "OLD"}, false, {.opens = 2, .directories = 1}},
#endif
    };
    for (const Case& c : cases) {
        start();
        make("a.dat", "a\r\n");
        make("b.dat", "b\r\n");
        if (c.beside_another) open_status(Unit{11}, {.file = "b.dat"});
        // Counting starts after the files are made and b.dat is opened, so the preparation doesn't
        // show in the numbers.
        calls = {};
        os.open = counted_open;
        os.exists = counted_exists;
        os.info = counted_info;
        os.open_directory = counted_open_directory;
        EXPECT_EQ(open_status(Unit{10}, c.spec), c.error) << c.what;
        // The real calls go back before end(), so the counters hold the work of the one open and
        // nothing of the closing.
        os = io::platform::system_calls;
        EXPECT_EQ(calls, c.made) << c.what << ": " << calls.opens << " opens, " << calls.exists
                                 << " questions, " << calls.infos << " infos, " << calls.directories
                                 << " directories";
        end();
    }
}

TEST_F(Open, OpeningTheSameNameAgainKeepsTheConnection) {
    start();
    make("n.txt", "1 2\r\n1 2\r\n");
    open_status(Unit{10}, {.file = "n.txt"});
    std::int16_t v = 0;
    // The field is the three characters \"1 2\". By default the blank is skipped, so the digits 1
    // and 2 give 12.
    io::read(Unit{10}, io::layout(io::integer(3)), v);
    EXPECT_EQ(v, 12);
    // Still at the second line, now reading blanks as zeros.
    EXPECT_EQ(open_status(Unit{10}, {.file = "N.TXT", .blank = io::Blank::zero}), 0);
    // With blanks as zeros the same three characters are 1, 0, 2 and give 102, so the second open
    // did change the blank mode of the live connection.
    io::read(Unit{10}, io::layout(io::integer(3)), v);
    EXPECT_EQ(v, 102);
}

// An empty spec opens a scratch file under a name of the layer's choosing. Opening b.dat on the
// same unit must close that file first, and closing a scratch file deletes it, so b.dat alone is
// left.
TEST_F(Open, AnotherFileOnAConnectedUnitClosesTheFirst) {
    start();
    open_status(Unit{10}, {});
    std::set<std::string> scratch = files_here();
    ASSERT_EQ(scratch.size(), 1u);
    open_status(Unit{10}, {.file = "b.dat"});
    EXPECT_EQ(files_here(), std::set<std::string>{"b.dat"});
}

TEST_F(Open, NoMoreThanTwentyFileUnits) {
    start();
    // Units 20 to 39 are exactly twenty. The ASSERT stops at the first failure, since with fewer
    // units open the next check would mean nothing.
    for (int u = 20; u < 40; ++u) ASSERT_EQ(open_status(Unit{u}, {.file = "f" + std::to_string(u)}), 0) << u;
    EXPECT_EQ(open_status(Unit{40}, {.file = "f40"}), error::too_many_units);
    // The refusal has to come before the system is asked to create the file, or an empty f40 would
    // stay behind.
    EXPECT_FALSE(there("f40"));
    // Any one close makes room: unit 25 is from the middle of the range, and unit 40 then opens.
    io::close(Unit{25});
    EXPECT_EQ(open_status(Unit{40}, {.file = "f40"}), 0);
}

// Opens that the system refuses in read-write mode, or in read mode too.
bool refuse_read = false;
// Read-write is refused in both passes, read when refuse_read is set, and write never. An open
// that falls back thus ends up read-only in the first pass and write-only in the second.
int refusing_open(const char* path, io::platform::Rights a, io::platform::Create c) {
    if (a == io::platform::Rights::read_write || (refuse_read && a == io::platform::Rights::read))
        return system_failure::denied;
    return io::platform::system_calls.open(path, a, c);
}

// In the first pass the read works, the write fails and the file stays \"text\". In the second the
// read fails with read_failed, and the write leaves \"new\" as the whole file, with nothing of the
// longer old line after it.
TEST_F(Open, WithoutAModeReadOnlyThenWriteOnly) {
    constexpr auto line = io::layout(io::chars());
    for (bool read_refused : {false, true}) {
        start();
        make("r.dat", "text\r\n");
        refuse_read = read_refused;
        os.open = refusing_open;
        // A mode that was asked for is not exchanged for a weaker one: this open fails, while the
        // next, of the same file without a mode, succeeds.
        EXPECT_EQ(open_status(Unit{10}, {.file = "r.dat", .mode = io::Mode::readwrite}),
                  error::access_denied);
        ASSERT_EQ(open_status(Unit{10}, {.file = "r.dat"}), 0);
        io::Chars<4> got;
        std::int16_t read_err = 0, write_err = 0;
        io::read(Unit{10}, io::status(read_err), line, got);
        io::write(Unit{10}, io::status(write_err), line, "new");
        EXPECT_EQ(read_err, read_refused ? error::read_failed : 0);
        // The number of the write's error is left open; it has to be nonzero exactly when the file
        // was opened to read.
        EXPECT_EQ(write_err == 0, read_refused) << "read refused: " << read_refused;
        end();
        EXPECT_EQ(contents("r.dat"), read_refused ? "new\r\n" : "text\r\n");
    }
}

// Leaving out both file and status means scratch, the same as saying SCRATCH. Two of them at once
// must get different names, which the set of two shows.
TEST_F(Open, ScratchFiles) {
    start();
    ASSERT_EQ(open_status(Unit{10}, {}), 0);
    ASSERT_EQ(open_status(Unit{11}, {.status = "SCRATCH"}), 0);
    std::set<std::string> names = files_here();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(io::exists(*names.begin()));
    std::int16_t code = 0;
    // KEEP contradicts a scratch file and is refused with an error of its own. After the plain
    // close that follows, one of the two files is gone.
    io::close(Unit{10}, io::status(code), {.status = io::CloseStatus::keep});
    EXPECT_EQ(code, error::keep_scratch);
    io::close(Unit{10}, io::status(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(files_here().size(), 1u);
    end();  // the exit deletes the other
    EXPECT_TRUE(files_here().empty());
}

// Opening with UNKNOWN must neither empty nor replace a file that is there: its text can be read,
// and its bytes are the same after the end.
TEST_F(Open, UnknownOpensAnExistingFileAsItIs) {
    start();
    make("u.dat", "kept\r\n");
    ASSERT_EQ(open_status(Unit{10}, {.file = "u.dat", .status = io::OpenStatus::unknown}), 0);
    io::Chars<4> got;
    io::read(Unit{10}, io::layout(io::chars()), got);
    EXPECT_EQ(got.view(), "kept");
    end();
    EXPECT_EQ(contents("u.dat"), "kept\r\n");
}

// Reports a refusal without touching the disk, so the file is still there for the check that it
// was kept.
int refused_remove(const char*) { return system_failure::denied; }

TEST_F(Open, Close) {
    struct Case {
        const char* what;
        io::CloseSpec spec;
        bool refuse;
        std::int16_t error;
        bool kept;
    } const cases[] = {
        {"default", {}, false, 0, true},
        {"keep", {.status = io::CloseStatus::keep}, false, 0, true},
        {"delete", {.status = io::CloseStatus::remove}, false, 0, false},
        {"delete as text", {.status = " Delete"}, false, 0, false},
        {"unknown status", {.status = "KEPT"}, false, error::bad_status, true},
        {"deletion refused", {.status = io::CloseStatus::remove}, true, error::delete_refused, true},
    };
    for (const Case& c : cases) {
        start();
        open_status(Unit{10}, {.file = "c.dat"});
        // Set after the open, so that the refusal meets the deletion at close.
        if (c.refuse) os.remove = refused_remove;
        std::int16_t code = 99;
        io::close(Unit{10}, io::status(code), c.spec);
        EXPECT_EQ(code, c.error) << c.what;
        end();
        EXPECT_EQ(there("c.dat"), c.kept) << c.what;
        // Gives the next case a fresh start. This goes straight to the file system, past the os
        // table, so refused_remove can't stop it, and a file already deleted is no error here.
        std::filesystem::remove("c.dat");
    }
    // Closing a unit that was never opened is no error: the 99 must be replaced by 0.
    start();
    std::int16_t code = 99;
    io::close(Unit{77}, io::status(code));
    EXPECT_EQ(code, 0) << "a unit not connected";
}

// A file given descriptor 0 (as in a program started with standard input
// closed, had the start-up not put the null device there) is still the
// connection's own: closing the unit closes it.
int open_on_standard_input(const char* path, io::platform::Rights a, io::platform::Create c) {
    int fd = io::platform::system_calls.open(path, a, c);
    // A failed open has no descriptor to move, and its code goes back to the layer unchanged.
    if (fd < 0) return fd;
    ::dup2(fd, io::platform::standard_input);
    ::close(fd);
    return io::platform::standard_input;
}

TEST_F(Open, AFileOnAStandardDescriptorIsClosedWithIt) {
    // Keeps a copy of the test program's own standard input, which the open below replaces. dup
    // gives a negative number if there is none, and then nothing is put back.
    const int test_input = ::dup(io::platform::standard_input);
    start();
    os.open = open_on_standard_input;
    open_status(Unit{10}, {.file = "c.dat"});
    io::write(Unit{10}, io::layout(io::chars()), "record");
    io::close(Unit{10});
    // This close has to fail. If the layer spared descriptor 0 as one of the standard ones, it
    // would still be open here and the call would succeed.
    EXPECT_LT(io::platform::system_calls.close(io::platform::standard_input), 0);  // closed already
    if (test_input >= 0) {
        ::dup2(test_input, io::platform::standard_input);
        ::close(test_input);
    }
    end();
    EXPECT_EQ(contents("c.dat"), "record\r\n");
}

TEST_F(Open, Exists) {
    start();
    make("disk.dat", "");
    make("gone.dat", "");
    open_status(Unit{10}, {.file = "gone.dat"});
    // The name has left the disk, but unit 10 is still connected to it. GONE.DAT in the table must
    // therefore be found through the connection, in whatever case it is written.
    unlink("gone.dat");
    struct Case {
        const char* name;
        bool there;
    } const cases[] = {
        {"disk.dat", true}, {"  disk.dat  ", true}, {"missing.dat", false}, {"", false},
        {"   ", false},     {"CON", true},          {"nul", true},          {"Prn.txt", true},
        {"lpt1", true},     {"GONE.DAT", true},
    };
    for (const Case& c : cases) EXPECT_EQ(io::exists(c.name), c.there) << '"' << c.name << '"';
    // Asking whether a file exists must not create it.
    EXPECT_FALSE(there("missing.dat"));
}

// Where the system reads device names in the names of files (Windows; the
// rule is set here on every system), a name that the layer takes for a disk
// file and the system for a device is the name of no file: it does not
// exist, and no open reaches the device, makes a file or finds one, so that
// no delete can follow. A disk file of such a name, made on another system,
// is left as it is.
TEST_F(Open, ANameTheSystemTakesForADeviceIsNoFile) {
#if !defined(_WIN32)
    make("NUL.A.SAV", "kept");  // Windows itself would write the device
#endif
    // The names vary what may surround a device name: case, one or two extensions, the digits 0 to
    // 9, a colon at the end, blanks before the dot or colon, and a directory in front.
    const char* const names[] = {"NUL.A.SAV", "con.x.dat", "COM2",         "LPT9.TXT", "lpt0",
                                 "nul:",      "Com3 :",    "Data\\Aux .t", "CONOUT$",  "prn.a.b"};
    for (const char* name : names) {
        start();
        os.system_device_names = [] { return true; };
        EXPECT_FALSE(io::exists(name)) << name;
        // All three give the same number. For NUL.A.SAV, which is on the disk where it could be
        // made, NEW would otherwise give file_exists, so the name is judged before the file is
        // looked for.
        for (const char* status : {"OLD", "NEW", "UNKNOWN"}) {
            EXPECT_EQ(open_status(Unit{10}, {.file = name, .status = status}), error::bad_file_name)
                << name << ", " << status;
            // The refused open must leave the unit unconnected, so that this close with deletion
            // has nothing to delete. The listing at the end of the test would show a lost file.
            io::close(Unit{10}, {.status = io::CloseStatus::remove});
        }
        end();
    }
    start();
    os.system_device_names = [] { return true; };
    // With no status given, the same failure ends the program with exit code 1 and a report that
    // names the file.
    EXPECT_EQ(exit_of([&] { io::open(Unit{10}, {.file = "NUL.A.SAV", .status = io::OpenStatus::new_file}); }),
              1);
    EXPECT_EQ(err(),
              "\r\nrun-time error F6412: OPEN(NUL.A.SAV)\r\n- invalid file name: this system takes it for a "
              "device\r\n");
    end();
#if defined(_WIN32)
    EXPECT_EQ(files_here(), std::set<std::string>{});
#else
    // Comparing the whole listing shows both sides of the rule: the file made beforehand survived,
    // and none of the other names left a file.
    EXPECT_EQ(files_here(), std::set<std::string>{"NUL.A.SAV"});
    EXPECT_EQ(contents("NUL.A.SAV"), "kept");
#endif
}

// The layer's own device names are its devices still, and names near them
// disk files.
TEST_F(Open, TheLayersDevicesBesideTheSystems) {
    start();
    os.system_device_names = [] { return true; };
    // The layer's own devices are settled before the system's rule is applied. nul.dat, with one
    // extension, is the layer's NUL and opens, whereas NUL.A.SAV, with two, was refused above.
    for (const char* name : {"NUL", "nul.dat", "Con.Txt"}) {
        EXPECT_TRUE(io::exists(name)) << name;
        EXPECT_EQ(open_status(Unit{10}, {.file = name, .status = "OLD"}), 0) << name;
        io::close(Unit{10});
    }
    // Each just misses being a device: a letter too many, two digits, no digit, no dollar sign, or
    // the device name after the dot. NEW succeeds for them, and the close with deletion removes
    // the file made.
    for (const char* name : {"NULL.A", "COM10", "LPTX", "CONIN", "AUXA.B", "A.NUL"}) {
        EXPECT_EQ(open_status(Unit{10}, {.file = name, .status = "NEW"}), 0) << name;
        io::close(Unit{10}, {.status = io::CloseStatus::remove});
        EXPECT_FALSE(there(name)) << name;
    }
}

}  // namespace
}  // namespace io_test
