// Text files, blank file names (the command line, then the question), and
// the implicit open of a unit that is not connected.
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::Unit;
namespace error = io::error;

using Files = FileLayer;

// Takes a record as one character item without a width, for writing as well as for reading.
constexpr auto line = io::layout(io::chars());
// Ends just before the unit number; the tests add the number and "? ", as in "UNIT 14? ".
constexpr std::string_view question = "File name missing or blank - please enter file name\r\nUNIT ";

// Blanks at both ends of a record are kept, unlike the first blank on the console, and an empty
// record is a bare CR LF. The record break ends "a" inside the statement. The "b" is left open by
// no_advance, and close gives it its line end.
TEST_F(Files, TextFileRecordsEndWithCrLf) {
    start();
    io::open(Unit{10}, {.file = "t.txt", .status = io::OpenStatus::new_file});
    io::write(Unit{10}, line, " abc ");
    io::write(Unit{10}, line, "");
    io::write(Unit{10}, io::layout(io::text("a"), io::record_break, io::text("b"), io::no_advance));
    io::close(Unit{10});
    EXPECT_EQ(visible(contents("t.txt")), visible(" abc \r\n\r\na\r\nb\r\n"));
}

// LF alone ends a record, and a CR ends its data: in "a\rjunk\nb\n" the rest of the line is
// dropped. NUL and Ctrl-Z bytes are padding only when nothing else follows them up to the end of
// the file, so "a\x1a\nb\n" keeps its Ctrl-Z. Bytes of a line past the 65530th are not part of the
// record.
TEST_F(Files, ReadingTextFiles) {
    constexpr std::size_t record_bytes = 65530;  // of a line, the most a record holds
    struct Case {
        std::string bytes;
        std::vector<std::string> records;
    } const cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\x1a", {"a", "b"}},
        {"a\r\nb\r\n\x1a", {"a", "b"}},
        {std::string("a\r\nb\0\0", 5), {"a", "b"}},
        {std::string("a\r\n\x1a\0", 5), {"a"}},
        {"a\rjunk\nb\n", {"a", "b"}},
        {"\n\r\n", {"", ""}},
        {"a\x1a\nb\n", {"a\x1a", "b"}},
        {"", {}},
        {std::string(70000, 'w') + "\nb", {std::string(64, 'w'), "b"}},
        // A last line as long as a record (65530 bytes) or longer: its NUL and
        // Ctrl-Z bytes are padding only where they reach the end of the file.
        {"a" + std::string(record_bytes - 1, '\0'), {"a"}},
        {"a" + std::string(record_bytes, '\x1a'), {"a"}},
        {"a" + std::string(70000, '\0'), {"a"}},
        {"a" + std::string(record_bytes - 2, '\0') + "b", {"a" + std::string(63, '\0')}},
        {"a" + std::string(record_bytes - 1, '\0') + "b", {"a" + std::string(63, '\0')}},
        {"a" + std::string(record_bytes - 1, '\x1a') + "b\x1a", {"a" + std::string(63, '\x1a')}},
        {std::string(record_bytes, '\0') + "b", {std::string(64, '\0')}},
        {std::string(record_bytes, '\0') + "\x1a", {}},
    };
    for (const Case& c : cases) {
        start();
        make("t.txt", c.bytes);
        io::open(Unit{10}, {.file = "t.txt", .status = io::OpenStatus::old});
        std::vector<std::string> got;
        // No case has more than two records, so five reads are enough to reach the end, and the
        // limit stops the loop if the end is never signalled.
        for (int i = 0; i < 5; ++i) {
            // Holds 64 characters, which is why the long lines appear in the table by their first
            // 64 only.
            io::Chars<64> r;
            if (io::read(Unit{10}, io::end_branch, line, r).at_end()) break;
            // Removes the blanks that fill up the variable. For "a" the last other character is at
            // 0, so the length is 1. For an all-blank record the search gives npos, which wraps to
            // 0 when 1 is added and leaves an empty string.
            got.push_back(std::string(r.view().substr(0, r.view().find_last_not_of(' ') + 1)));
        }
        // Some cases are 70000 bytes long, so the message shows only the first 20.
        EXPECT_EQ(got, c.records) << visible(c.bytes.substr(0, 20));
        end();
    }
}

// The record "1" is shorter than the field of two and still reads as 1. At the end of the file the
// status is -1, and the same read without a status variable ends the program. Status starts at 5
// so that the 0 is seen to be set.
TEST_F(Files, EndOfATextFile) {
    start();
    make("t.txt", "1\r\n");
    io::open(Unit{10}, {.file = "t.txt"});
    std::int16_t v = 0, status = 5;
    io::read(Unit{10}, io::status(status), io::layout(io::integer(2)), v);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v, 1);
    io::read(Unit{10}, io::status(status), io::layout(io::integer(2)), v);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(exit_of([&] { io::read(Unit{10}, io::layout(io::integer(2)), v); }), 1);
    EXPECT_EQ(visible(err()),
              visible("\r\nrun-time error F6501: READ(t.txt)\r\n- end of file encountered\r\n"));
}

TEST_F(Files, BlankNamesTakeTheArgumentsThenAsk) {
    char prog[] = "prog", one[] = " one.dat ", blank[] = "   ", two[] = "two.dat";
    char* argv[] = {prog, one, blank, two, nullptr};
    // The first three lines answer the question for unit -5, which is asked again after each blank
    // answer until it gets three.dat. The fourth line is for unit 14, once the arguments are used
    // up.
    start("\n   \nthree.dat\nfour.dat\n", false, 4, argv);
    io::write(io::console_out, line, " open line");
    io::open(Unit{12}, {.file = ""});              // the first argument
    io::open(Unit{-5}, {.file = "  "});            // the second is blank: the user is asked
    io::open(Unit{13}, {.file = ""});              // the third argument
    io::open(Unit{14}, {.file = io::Chars<8>()});  // none left
    for (const char* f : {"one.dat", "three.dat", "two.dat", "four.dat"}) EXPECT_TRUE(there(f)) << f;
    std::string q = std::string(question);
    // The open console line is ended before the first question. Unit -5 is asked three times and
    // unit 14 once.
    EXPECT_EQ(visible(end()), visible("open line\r\n" + q + "-5? " + q + "-5? " + q + "-5? " + q + "14? "));
}

TEST_F(Files, AnArgumentIsCutTo79Characters) {
    // One blank, 79 letters L and XYZ make 83 characters. The cut to 79 comes first and leaves the
    // blank and 78 letters; then the blank goes, so the file's name has 78 letters. Trimming
    // before the cut would leave 79.
    std::string long_arg = " " + std::string(79, 'L') + "XYZ";
    char prog[] = "prog";
    char* argv[] = {prog, long_arg.data(), nullptr};
    start("", false, 2, argv);
    std::int16_t code = 0;
    io::open(Unit{12}, io::status(code), {.file = ""});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(there(std::string(78, 'L').c_str()));
}

// The one blank answer leads to a second question, which meets the end of the input. No name was
// ever given, so the report shows OPEN with empty parentheses.
TEST_F(Files, EndOfInputAtTheFileNameQuestion) {
    start("  \n");
    std::int16_t code = 0;
    io::open(Unit{12}, io::status(code), {.file = ""});
    EXPECT_EQ(code, -1);
    EXPECT_EQ(exit_of([] { io::open(Unit{12}, {.file = ""}); }), 1);
    EXPECT_EQ(visible(err()), visible("\r\nrun-time error F6501: OPEN()\r\n- end of file encountered\r\n"));
}

TEST_F(Files, ImplicitOpen) {
    char prog[] = "prog", out[] = "out.txt";
    char* argv[] = {prog, out, nullptr};
    start("in.txt\nmissing.txt\n", false, 2, argv);
    make("in.txt", "42\r\n");
    // Must come first: it uses up the only argument, so that units 41 and 42 take the two input
    // lines in that order.
    io::write(Unit{40}, line, "written");  // the argument; unknown: created
    std::int16_t v = 0;
    io::read(Unit{41}, io::layout(io::integer(3)), v);  // asked; old
    EXPECT_EQ(v, 42);
    std::int16_t code = 0;
    io::read(Unit{42}, io::status(code), io::layout(io::integer(3)), v);  // asked; old, and missing
    EXPECT_EQ(code, error::file_not_found);
    EXPECT_FALSE(there("missing.txt"));
    // Closing writes out the record before the file's contents are compared.
    io::close(Unit{40});
    EXPECT_EQ(contents("out.txt"), "written\r\n");
}

// Unit 43 is not connected when the write names a record, and unit 44 is opened without direct
// access. Both must refuse the record number with the same error.
TEST_F(Files, RecordNumberOnASequentialUnit) {
    char prog[] = "prog", name[] = "s.dat";
    char* argv[] = {prog, name, nullptr};
    start("", false, 2, argv);
    std::int16_t code = 0;
    io::write(io::record(Unit{43}, 1), io::status(code), io::unformatted, io::bytes_of("ab", 2));
    EXPECT_EQ(code, error::record_not_direct);
    io::open(Unit{44}, {.file = "t.txt"});
    std::int16_t v = 0;
    io::read(io::record(Unit{44}, 1), io::status(code), io::layout(io::integer(2)), v);
    EXPECT_EQ(code, error::record_not_direct);
}

}  // namespace
}  // namespace io_test

namespace io_test {
namespace {

TEST_F(Files, AValueThatTheFileEndsInsideIsNotTransferred) {
    start();
    make("u.bin", "abc");
    io::open(io::Unit{10},
             {.file = "u.bin", .form = io::FileForm::unformatted, .status = io::OpenStatus::old});
    std::string v(5, '.');
    std::int16_t code = 0;
    // The file has 3 bytes. The first item takes "ab"; the second wants 3 bytes and only "c" is
    // left, so it gets nothing and the status is -1. The third item would overwrite the "a", so
    // the unchanged start of v shows that the transfer stopped there.
    io::read(io::Unit{10}, io::status(code), io::unformatted, io::bytes_into(v.data(), 2),
             io::bytes_into(v.data() + 2, 3), io::bytes_into(v.data(), 1));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(v, "ab...");
}

}  // namespace
}  // namespace io_test
