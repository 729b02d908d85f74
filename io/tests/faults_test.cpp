// Failures of the system calls, and the report of the I/O error
// termination: what it writes on standard error, and that it is written once.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "error_texts.hpp"
#include "fixtures.hpp"
#include "io/detail/platform.hpp"
#include "system_failures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::Unit;
using io::platform::os;
namespace error = io::error;

// What the failing calls return, and the calls they stand in for.
long failure = 0;
// The call table as it stood before a test replaced entries. It has to be copied while it still
// holds working calls: failing_write and failing_read pass some descriptors on through it, and a
// copy taken after failing_write was installed would make that function call itself without end.
io::platform::Calls before;

// Fails for whichever descriptor it is given, so once installed it stops the direct file's records
// and the flush of a text file's buffer alike.
long failing_pwrite(int, const void*, std::size_t, std::int64_t) { return failure; }
long failing_pread(int, void*, std::size_t, std::int64_t) { return failure; }
// Standard error still goes through to the saved call, because the report of the failure is
// written there and the tests read it back.
long failing_write(int fd, const void* p, std::size_t n) {
    return fd == io::platform::standard_error ? before.write(fd, p, n) : failure;
}
// Only standard input fails here; reads of other descriptors keep working through the saved table.
long failing_read(int fd, void* p, std::size_t n) {
    return fd == io::platform::standard_input ? failure : before.read(fd, p, n);
}

class Faults : public FileLayer {
   protected:
    // The copy of the table follows start(), so the forwarding calls have a table to use even in
    // tests that never set it themselves.
    void SetUp() override {
        FileLayer::SetUp();
        start("x\n");
        before = os;
    }
};

// Builds the whole report as it should stand on standard error: an empty line's CR LF first, then
// the number, the statement with the file's name in parentheses, and the text on a line of its
// own. A full disk on the console gives "WRITE(CON)" after the number. The text is looked up by
// number alone, so a report that adds its own detail has to be spelled out in the test.
std::string report(std::int16_t code, const char* statement, const char* name) {
    return "\r\nrun-time error F" + std::to_string(code) + ": " + statement + "(" + name + ")\r\n- " +
           error_texts::text_of(code) + "\r\n";
}

// The texts the tests expect in reports are the layer's, and it has no others.
TEST(ErrorTexts, AreTheLayersOwn) {
    // This direction proves that each text in the tests' list is what the layer says for that
    // number.
    for (const error_texts::ErrorText& e : error_texts::all)
        EXPECT_EQ(io::message(e.number), e.text) << e.number;
    // The other direction counts the numbers from 6000 to 6999 for which the layer has a text,
    // adding 1 for each non-empty message. A text added to the layer but not to the list makes the
    // count larger than the list and fails here.
    std::size_t with_text = 0;
    for (int number = 6000; number < 7000; ++number) with_text += !io::message(number).empty();
    EXPECT_EQ(with_text, std::size(error_texts::all));
}

// Each case runs twice, with and without a status variable. With one, the statement must come back
// with the error in the variable and nothing on standard error; without one, the program must end
// with exit code 1 and the report.
TEST_F(Faults, SystemCallsThatFail) {
    struct Case {
        const char* what;
        // The result of the replaced call. Zero is no system error but a write that moved no
        // bytes, and it must be reported as a full disk instead of being tried forever.
        long failure;
        bool on_file;  // else the console
        bool writing;
        std::int16_t error;
    } const cases[] = {
        {"disk full", system_failure::disk_full, true, true, error::disk_full},
        {"nothing written", 0, true, true, error::disk_full},
        {"write refused", system_failure::device, true, true, error::write_refused},
        {"write on a bad handle", system_failure::bad_handle, true, true, error::write_refused},
        {"read failure", system_failure::device, true, false, error::read_failed},
        {"console full", system_failure::disk_full, false, true, error::disk_full},
        {"console write refused", system_failure::device, false, true, error::write_refused},
        {"console read failure", system_failure::device, false, false, error::read_failed},
    };
    for (const Case& c : cases) {
        for (bool handled : {true, false}) {
            start("x\n", true);
            before = os;
            // Records are 4 bytes long, so record 1 takes bytes 0 to 3 and record 2 would take
            // bytes 4 to 7. Record 1 is written while the calls still work: the read cases need a
            // record that exists, and the write cases need something that must survive.
            io::open(Unit{24}, {.file = "d.dat", .access = io::Access::direct, .recl = 4});
            io::write(io::record(Unit{24}, 1), io::unformatted, "abcd");
            failure = c.failure;
            // The two flags select exactly one of these four lines, so a single call fails in each
            // run and the rest of the table stays real.
            if (c.on_file && c.writing) os.pwrite = failing_pwrite;
            if (c.on_file && !c.writing) os.pread = failing_pread;
            if (!c.on_file && c.writing) os.write = failing_write;
            if (!c.on_file && !c.writing) os.read = failing_read;
            std::int16_t code = 0;
            // Four blanks, which a failed read must leave as they are.
            std::string bytes(4, ' ');
            // The two flags and handled together let exactly one of the eight statements run. The
            // handled forms pass s and the others leave it out, since the presence of a status
            // variable is what decides between returning and ending the program.
            auto statement = [&] {
                io::StatusVar s = io::status(code);
                if (c.on_file && c.writing && handled)
                    io::write(io::record(Unit{24}, 2), s, io::unformatted, "efgh");
                if (c.on_file && c.writing && !handled)
                    io::write(io::record(Unit{24}, 2), io::unformatted, "efgh");
                if (c.on_file && !c.writing && handled)
                    io::read(io::record(Unit{24}, 1), s, io::unformatted, io::bytes_into(bytes.data(), 4));
                if (c.on_file && !c.writing && !handled)
                    io::read(io::record(Unit{24}, 1), io::unformatted, io::bytes_into(bytes.data(), 4));
                if (!c.on_file && c.writing && handled)
                    io::write(io::console_out, s, io::layout(io::chars()), " a");
                if (!c.on_file && c.writing && !handled)
                    io::write(io::console_out, io::layout(io::chars()), " a");
                if (!c.on_file && !c.writing && handled)
                    io::read(io::console_in, s, io::layout(io::chars()), io::bytes_into(bytes.data(), 4));
                if (!c.on_file && !c.writing && !handled)
                    io::read(io::console_in, io::layout(io::chars()), io::bytes_into(bytes.data(), 4));
            };
            // exit_of gives the value returned when the statement comes back, and the exit code
            // when it ends the program.
            int status = exit_of(statement);
            std::string what = std::string(c.what) + (handled ? " (status variable)" : "");
            if (handled) {
                EXPECT_EQ(status, returned) << what;
                EXPECT_EQ(code, c.error) << what;
                EXPECT_EQ(err(), "") << what;
            } else {
                EXPECT_EQ(status, 1) << what;
                // The report names the file for a unit on disk and CON for the console, whichever
                // of the two directions failed.
                EXPECT_EQ(visible(err()),
                          visible(report(c.error, c.writing ? "WRITE" : "READ", c.on_file ? "d.dat" : "CON")))
                    << what;
            }
            EXPECT_EQ(bytes, "    ") << what;
            // The working calls go back before end(), so that closing the units does not meet the
            // same failure a second time.
            os = before;
            end();
            // Only record 1 is there: the refused write of record 2 left the file at its first 4
            // bytes.
            EXPECT_EQ(contents("d.dat"), "abcd") << what;
        }
    }
}

// The open gives a blank name, which is filled from the command line. The argument "  zz.dat "
// loses its blanks on both sides, and the report must show "zz.dat", not the blank name in the
// statement. No such file exists, so the status old makes the open fail.
TEST_F(Faults, TheReportOfAFailedOpenNamesTheFileAsResolved) {
    char prog[] = "prog", name[] = "  zz.dat ";
    char* argv[] = {prog, name, nullptr};
    start("", false, 2, argv);
    // The first blank of a console record does not reach the output, hence "line" below.
    io::write(io::console_out, io::layout(io::chars()), " line");
    EXPECT_EQ(exit_of([] { io::open(Unit{12}, {.file = " ", .status = io::OpenStatus::old}); }), 1);
    EXPECT_EQ(visible(err()), visible(report(error::file_not_found, "OPEN", "zz.dat")));
    EXPECT_EQ(visible(end()), visible("line\r\n"));  // the exit ends the open line
}

// The first failure is the direct write on unit 24. Ending the program then has to write out unit
// 10's buffered record, which fails through the same call, and standard error must still hold just
// the one report, for d.dat.
TEST_F(Faults, AFailureWhileEndingIsNotReportedAgain) {
    start();
    io::open(Unit{10}, {.file = "t.txt"});
    io::write(Unit{10}, io::layout(io::chars()), "held in the buffer");
    io::open(Unit{24}, {.file = "d.dat", .access = io::Access::direct, .recl = 4});
    failure = system_failure::disk_full;
    // Installed after the text record was accepted into the buffer, and left in place through the
    // exit, so that the flush fails too.
    os.pwrite = failing_pwrite;
    EXPECT_EQ(exit_of([] { io::write(io::record(Unit{24}, 1), io::unformatted, "abcd"); }), 1);
    EXPECT_EQ(visible(err()), visible(report(error::disk_full, "WRITE", "d.dat")));
}

// The write itself succeeds because the record only goes to the buffer. The failure appears when
// close empties the buffer, so it is the close's status variable that receives it.
TEST_F(Faults, ABufferedTextRecordThatCannotBeWritten) {
    start();
    io::open(Unit{10}, {.file = "t.txt"});
    io::write(Unit{10}, io::layout(io::chars()), "held in the buffer");
    failure = system_failure::disk_full;
    os.pwrite = failing_pwrite;
    std::int16_t code = 0;
    io::close(Unit{10}, io::status(code));
    EXPECT_EQ(code, error::disk_full);
}

}  // namespace
}  // namespace io_test

namespace io_test {
namespace {

// The record was accepted earlier and is lost only when the units are closed at the end, by a stop
// or by the normal end. Both ways must give exit code 1 and a report that names CLOSE as the
// statement.
TEST_F(Faults, ARecordLostAtTheEndOfTheProgramIsReported) {
    for (bool by_stop : {false, true}) {
        start();
        io::open(Unit{10}, {.file = "t.txt"});
        io::write(Unit{10}, io::layout(io::chars()), "held in the buffer");
        failure = system_failure::disk_full;
        os.pwrite = failing_pwrite;
        // The cast makes both arms of the conditional void, as the language requires when one of
        // them is.
        EXPECT_EQ(exit_of([&] { by_stop ? io::stop("end") : (void)end(); }), 1);
        EXPECT_EQ(visible(err()), visible(report(error::disk_full, "CLOSE", "t.txt")));
    }
}

// Kept apart from failure because the platform's open returns an int, not a long.
int open_failure = 0;
int failing_open(const char*, io::platform::Rights, io::platform::Create) { return open_failure; }

// Several system failures share one error of the layer: a read-only medium counts as access
// denied, and a full system table counts as too many open files, like the process's own limit.
TEST_F(Faults, OpensThatTheSystemRefuses) {
    struct Case {
        int failure;
        std::int16_t error;
    } const cases[] = {
        {system_failure::not_found, error::file_not_found},
        {system_failure::denied, error::access_denied},
        {system_failure::read_only_medium, error::access_denied},
        {system_failure::too_many_open, error::too_many_open_files},
        {system_failure::system_table_full, error::too_many_open_files},
        {system_failure::name_too_long, error::bad_file_name},
        {system_failure::exists, error::file_exists},
    };
    for (const Case& c : cases) {
        start();
        open_failure = c.failure;
        // The path, rights and create mode are ignored, so the returned failure alone decides the
        // error, although each open asks for a new file.
        os.open = failing_open;
        std::int16_t code = 0;
        io::open(Unit{10}, io::status(code), {.file = "f.dat", .status = io::OpenStatus::new_file});
        EXPECT_EQ(code, c.error) << c.failure;
        end();
    }
}

// The folder's open returns an int, hence the cast from the shared long; the read below returns
// the long as it is.
int failing_open_directory(const char*) { return static_cast<int>(failure); }
long failing_read_directory(int, char*, std::size_t) { return failure; }
// Acts as another process would between the open and the delete: the connected file moves to
// E.DAT, a different file takes the name D.DAT, and the folder then refuses to open. D.DAT must
// exist, or rename throws. It should run once per test, since a second call would move the new
// file to E.DAT as well.
int replacing_open_directory(const char*) {
    std::filesystem::rename("D.DAT", "E.DAT");
    std::ofstream("D.DAT", std::ios::binary) << "other";
    return system_failure::denied;
}

// A delete acts only on a name that it can tell means one file: a folder
// that cannot be read refuses it, however the read fails, and removes
// nothing; the unit stays connected. A folder that is not there holds no
// other file.
TEST_F(Faults, ADeleteIsRefusedWhenItsFolderCannotBeRead) {
    // Spelled out because this report ends in a detail of its own, the unreadable folder, while
    // report() knows one fixed text for each number.
    const std::string refused =
        "\r\nrun-time error F6412: CLOSE(D.DAT)\r\n- invalid file name: its folder could not be read\r\n";
    struct Case {
        const char* what;
        // Chooses which step fails: opening the folder, or reading entries from a folder that did
        // open.
        bool at_open;
        int failure;
        std::string report;  // none: the file is deleted
    } const cases[] = {
        {"open, too many open files", true, system_failure::too_many_open, refused},
        {"open, system table full", true, system_failure::system_table_full, refused},
        {"open, access denied", true, system_failure::denied, refused},
        {"open, device failure", true, system_failure::device, refused},
        {"read, device failure", false, system_failure::device, refused},
        {"open, no such folder", true, system_failure::not_found, ""},
    };
    for (const Case& c : cases) {
        start();
        make("D.DAT", "upper\r\n");
        // The file is connected while the folder's calls still work, so the refusal concerns the
        // delete alone.
        io::open(Unit{10}, {.file = "D.DAT", .status = io::OpenStatus::old});
        failure = c.failure;
        if (c.at_open)
            os.open_directory = failing_open_directory;
        else
            os.read_directory = failing_read_directory;
        int status = exit_of([&] { io::close(Unit{10}, {.status = io::CloseStatus::remove}); });
        // An empty report stands for a delete that went through: the statement returns, nothing is
        // written on standard error and the file is gone. Otherwise the exit code is 1 and the
        // file remains.
        EXPECT_EQ(status, c.report.empty() ? returned : 1) << c.what;
        EXPECT_EQ(err(), c.report) << c.what;
        EXPECT_EQ(there("D.DAT"), !c.report.empty()) << c.what;
        end();
        if (!c.report.empty()) {
            EXPECT_EQ(contents("D.DAT"), "upper\r\n") << c.what;
        }
        // Clears the file for the next case. When the close has already deleted it, remove just
        // returns false.
        std::filesystem::remove("D.DAT");
    }

    // Refused with a status variable, the unit is still connected to its file.
    start();
    make("D.DAT", "upper\r\n");
    io::open(Unit{10}, {.file = "D.DAT", .status = io::OpenStatus::old});
    failure = system_failure::too_many_open;
    os.open_directory = failing_open_directory;
    // Starts at a value that is neither success nor the expected error, so the check shows that
    // the close has set it.
    std::int16_t code = 99;
    io::close(Unit{10}, io::status(code), {.status = io::CloseStatus::remove});
    EXPECT_EQ(code, error::bad_file_name);
    // The real call comes back so that the second delete, further down, can read the folder.
    os.open_directory = io::platform::system_calls.open_directory;
    io::Chars<5> got;
    // Reading the first record proves that the refused close left the unit connected and usable.
    io::read(Unit{10}, io::layout(io::chars()), got);
    EXPECT_EQ(got.view(), "upper");
    io::close(Unit{10}, {.status = io::CloseStatus::remove});
    EXPECT_FALSE(there("D.DAT"));

    // A file that another process put in its place meanwhile is not taken:
    // the unit is disconnected, and each file stays as it was.
    start();
    make("D.DAT", "upper\r\n");
    io::open(Unit{10}, {.file = "D.DAT", .status = io::OpenStatus::old});
    os.open_directory = replacing_open_directory;
    io::close(Unit{10}, io::status(code), {.status = io::CloseStatus::remove});
    EXPECT_EQ(code, error::bad_file_name);
    os.open_directory = io::platform::system_calls.open_directory;
    // This close succeeds because the unit was already disconnected by the refused one. It has no
    // file left to delete, so D.DAT, which now belongs to the other process, must still hold
    // "other" afterwards.
    io::close(Unit{10}, io::status(code), {.status = io::CloseStatus::remove});
    EXPECT_EQ(code, 0);
    end();
    EXPECT_EQ(contents("D.DAT"), "other");
    EXPECT_EQ(contents("E.DAT"), "upper\r\n");
}

// The input gives three outcomes in turn: "abc" is not an integer, the empty line reads without an
// error, and then the input is at its end. A read with only an error branch still comes back at
// the end of the input, with at_end() set.
TEST_F(Faults, BranchesAndStatusVariables) {
    start("abc\n\n");
    std::int16_t v = 0;
    io::Outcome o = io::read(io::console_in, io::error_branch, io::layout(io::integer(3)), v);
    EXPECT_EQ(o.code, error::invalid_integer);
    EXPECT_TRUE(io::read(io::console_in, io::end_branch, io::layout(io::integer(3)), v).code == 0);
    EXPECT_TRUE(io::read(io::console_in, io::error_branch, io::layout(io::integer(3)), v).at_end());
    start("12\n");
    // An end branch covers only the end of the input. A text item in a read's layout is an error,
    // so the program ends with the report.
    EXPECT_EQ(exit_of([&] { (void)io::read(io::console_in, io::end_branch, io::layout(io::text("x")), v); }),
              1);
    EXPECT_EQ(visible(err()), visible(report(error::text_in_read, "READ", "CON")));
}

}  // namespace
}  // namespace io_test

namespace io_test {
namespace {

// Unlike failing_write this refuses standard error as well, so that not even the report can be
// written.
long refused_write(int, const void*, std::size_t) { return failure; }
// At namespace scope because the lambdas in the table of moments become plain function pointers
// and so can capture nothing.
io::Chars<1> reply;

// Redirected console output waits in its buffer; when it is finally written
// (at the exit, before a read, before the file-name question) and cannot
// be, the program ends with the report on "CON", whatever the amount.
TEST_F(Faults, ConsoleOutputThatCannotBeWritten) {
    struct Case {
        const char* what;
        long failure;
        std::int16_t error;
    } const failures[] = {
        {"full", system_failure::disk_full, error::disk_full},
        {"refused", system_failure::device, error::write_refused},
    };
    // The ways in which held output gets written. Each runs with both failures, so there are 2
    // times 4, or 8, runs.
    const struct Moment {
        const char* what;
        void (*then)();
    } moments[] = {
        {"at the end of main", [] { io::testing::finish(); }},
        {"at a stop", [] { io::stop("end"); }},
        {"before a read", [] { io::read(io::console_in, io::layout(io::chars()), reply); }},
        {"before the file-name question", [] { io::open(Unit{12}, {.file = ""}); }},
    };
    for (const Case& c : failures) {
        for (const Moment& m : moments) {
            // One line of input is ready, so the read and the question do not run into the end of
            // the input instead of the failure being tested.
            start("x\n");
            before = os;
            io::write(io::console_out, io::layout(io::chars()), " held in the buffer");
            failure = c.failure;
            os.write = failing_write;
            std::string what = std::string(c.what) + " " + m.what;
            EXPECT_EQ(exit_of(m.then), 1) << what;
            // The statement named is WRITE on CON even when the program was reading or opening a
            // file, since it is the held output that failed.
            EXPECT_EQ(visible(err()), visible(report(c.error, "WRITE", "CON"))) << what;
            os = before;
        }
    }
}

// With standard error refused too, the exit code is the only sign of the lost output, and it must
// still be 1.
TEST_F(Faults, FailedConsoleFailsExitEvenWithoutReport) {
    start();
    io::write(io::console_out, io::layout(io::chars()), " held in the buffer");
    failure = system_failure::bad_handle;
    os.write = refused_write;
    EXPECT_EQ(exit_of([] { io::testing::finish(); }), 1);
    EXPECT_EQ(err(), "");
}

}  // namespace
}  // namespace io_test

namespace io_test {
namespace {

int start_up_failure = 0;
int failing_start_up() { return start_up_failure; }

// When the null device cannot stand in for a closed standard descriptor,
// the program ends before it opens any file, the report naming the device.
TEST_F(Faults, AStartUpThatCannotMendTheConsole) {
    // The names bound here hide the file-level failure; the replaced start-up call reads
    // start_up_failure instead.
    for (const auto& [failure, code] : {std::pair{system_failure::not_found, error::file_not_found},
                                        {system_failure::denied, error::access_denied},
                                        {system_failure::too_many_open, error::too_many_open_files}}) {
        start();
        start_up_failure = failure;
        // Has to be in the table before io::begin, which makes the call and must not return when
        // it fails.
        os.start_up = failing_start_up;
        EXPECT_EQ(exit_of([] { io::begin(0, nullptr); }), 1) << failure;
        EXPECT_EQ(visible(err()), visible(report(code, "OPEN", "NUL"))) << failure;
    }
}

}  // namespace
}  // namespace io_test
