// Direct-access files: fixed-length raw records, record n at (n - 1) * R.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::Unit;
namespace error = io::error;

// The tests share one unit number and, but for the formatted one, the file d.dat. put() and get()
// hand back the status of a single statement, so a test can go on after an error: 0 is success, -1
// end of file, anything else an error number.
class Direct : public FileLayer {
   protected:
    static constexpr Unit unit{24};
    // Without `bytes` no file is made beforehand. The length is passed separately because the
    // contents may hold NUL bytes.
    void open_direct(std::int32_t recl, const char* bytes = nullptr, std::size_t n = 0) {
        start();
        if (bytes) make("d.dat", {bytes, n});
        io::open(unit, {.file = "d.dat", .access = io::Access::direct, .recl = recl});
    }
    static std::int16_t put(std::int32_t rec, std::string_view bytes) {
        // A value that no test expects, so a statement that never sets its status is noticed.
        std::int16_t code = 99;
        io::write(io::record(unit, rec), io::status(code), io::unformatted,
                  io::bytes_of(bytes.data(), bytes.size()));
        return code;
    }
    // The size of `into` is the number of bytes asked for, so the caller has to size it first.
    static std::int16_t get(std::int32_t rec, std::string& into) {
        std::int16_t code = 99;
        io::read(io::record(unit, rec), io::status(code), io::unformatted,
                 io::bytes_into(into.data(), into.size()));
        return code;
    }
};

// Records are 40 bytes long. Ten bytes are followed by 30 NULs, and an empty item still writes a
// whole record of NULs. With 41 bytes the statement fails, but the first 40 are in the file all
// the same.
TEST_F(Direct, WritingFillsTheRecord) {
    struct Case {
        std::string bytes;
        std::int16_t error;
        std::string file;
    } const cases[] = {
        {"0123456789", 0, "0123456789" + std::string(30, '\0')},
        {std::string(40, 'a'), 0, std::string(40, 'a')},
        {std::string(40, 'a') + "b", error::write_past_record, std::string(40, 'a')},
        {"", 0, std::string(40, '\0')},
    };
    for (const Case& c : cases) {
        open_direct(40);
        EXPECT_EQ(put(1, c.bytes), c.error) << c.bytes.size();
        end();
        EXPECT_EQ(contents("d.dat"), c.file) << c.bytes.size();
        // The next case then starts without a file and cannot pass on bytes left by this one.
        unlink("d.dat");
    }
}

// The items follow each other without gaps or marks: 2 + 4 + 1 = 7 bytes, and one NUL fills the
// record of 8. Integers have their low byte first, so -2 is fe ff.
TEST_F(Direct, ValuesAreStoredAsTheirBytes) {
    open_direct(8);
    std::int16_t a = -2;
    std::int32_t b = 0x01020304;
    io::write(io::record(unit, 1), io::unformatted, a, b, "z");
    std::int16_t a2 = 0;
    std::int32_t b2 = 0;
    // Takes 6 of the 8 bytes; asking for less than the record holds is no error.
    io::read(io::record(unit, 1), io::unformatted, a2, b2);
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
    end();
    EXPECT_EQ(contents("d.dat"), std::string("\xfe\xff\x04\x03\x02\x01z\0", 8));
}

// The 100 bytes make two whole records and 20 bytes of a third. Record 3 counts as end of file
// even though only 10 bytes are asked for, and a read that fails leaves the variable as it was.
TEST_F(Direct, Reading) {
    const std::string file = std::string(40, '1') + std::string(40, '2') + std::string(20, '3');  // 100 bytes
    struct Case {
        std::int32_t rec;
        std::size_t length;
        std::int16_t error;
        std::string got;  // what the variable holds afterwards (it starts as dots)
    } const cases[] = {
        {1, 10, 0, std::string(10, '1')},
        {2, 40, 0, std::string(40, '2')},
        {2, 41, error::read_past_record, std::string(41, '.')},
        {3, 10, -1, std::string(10, '.')},
        {4, 10, -1, std::string(10, '.')},
        {0, 10, error::bad_record_number, std::string(10, '.')},
        {-1, 10, error::bad_record_number, std::string(10, '.')},
        {-32768, 10, error::bad_record_number, std::string(10, '.')},
    };
    for (const Case& c : cases) {
        open_direct(40, file.data(), file.size());
        std::string v(c.length, '.');
        EXPECT_EQ(get(c.rec, v), c.error) << "record " << c.rec;
        EXPECT_EQ(v, c.got) << "record " << c.rec;
        // After a failed read the unit can still be used: record 1 is written without error.
        // Numbers below 1 are refused for writing as they are for reading.
        EXPECT_EQ(put(c.rec < 1 ? c.rec : 1, "x"), c.rec < 1 ? error::bad_record_number : 0)
            << "record " << c.rec;
        end();
        unlink("d.dat");
    }
}

TEST_F(Direct, RecordsBeyondTheEndAndInPlace) {
    open_direct(4);
    // Record 3 starts at (3 - 1) * 4 = 8, so the two records skipped in the new file read as 8
    // NULs.
    EXPECT_EQ(put(3, "cccc"), 0);
    EXPECT_EQ(visible(contents("d.dat")), visible(std::string(8, '\0') + "cccc"));
    EXPECT_EQ(put(1, "aaaa"), 0);
    EXPECT_EQ(put(2, "bbbb"), 0);
    // A shorter rewrite replaces the whole record: the old "bb" behind the new bytes becomes NULs.
    EXPECT_EQ(put(2, "BB"), 0);
    EXPECT_EQ(visible(contents("d.dat")), visible(std::string("aaaaBB\0\0cccc", 12)));
}

TEST_F(Direct, AReadAfterAWriteSeesTheWrite) {
    const std::string file = "aaaabbbbcccc";
    open_direct(4, file.data(), file.size());
    std::string v(4, ' ');
    EXPECT_EQ(get(1, v), 0);
    EXPECT_EQ(put(2, "BBBB"), 0);  // inside what the first read brought in
    EXPECT_EQ(put(4, "DDDD"), 0);  // beyond the end of the file then
    struct Case {
        std::int32_t rec;
        const char* got;
    } const cases[] = {{2, "BBBB"}, {3, "cccc"}, {4, "DDDD"}, {1, "aaaa"}};
    // Buffered bytes left from the first read would give "bbbb" for record 2 and end of file for
    // record 4.
    for (const Case& c : cases) {
        EXPECT_EQ(get(c.rec, v), 0) << c.rec;
        EXPECT_EQ(v, c.got) << c.rec;
    }
}

// Each statement, with a record number or without, sets the unit's next record to the one after
// its own.
TEST_F(Direct, WithoutARecordNumberTheNextRecord) {
    open_direct(2);
    EXPECT_EQ(put(5, "ee"), 0);
    io::write(unit, io::unformatted, "ff");  // record 6
    std::string v(2, ' ');
    EXPECT_EQ(get(5, v), 0);
    io::read(unit, io::unformatted, io::bytes_into(v.data(), 2));  // record 6
    EXPECT_EQ(v, "ff");
    std::int16_t code = 0;
    io::read(unit, io::status(code), io::unformatted, io::bytes_into(v.data(), 2));  // record 7: none
    EXPECT_EQ(code, -1);
    end();
    // Six records of 2 bytes: the failed read of record 7 has not lengthened the file.
    EXPECT_EQ(contents("d.dat").size(), 12u);
}

TEST_F(Direct, RecordsLargerThanTheBuffer) {
    constexpr std::int32_t recl = 65530;
    open_direct(recl);
    std::string big(recl, 'x');
    // A repeating alphabet rather than one letter, so that a piece put in the wrong place or
    // copied twice changes the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(put(2, big), 0);
    EXPECT_EQ(put(1, "first"), 0);
    std::string v(recl, ' ');
    EXPECT_EQ(get(2, v), 0);
    // EXPECT_EQ would print both strings of 65530 characters on a failure.
    EXPECT_TRUE(v == big);
    EXPECT_EQ(get(1, v), 0);
    EXPECT_EQ(v.substr(0, 6), std::string("first\0", 6));
    EXPECT_EQ(get(3, v), -1);
    end();
    EXPECT_EQ(contents("d.dat").size(), 2u * recl);
}

// open_direct() names no form, and direct access then means unformatted; a layout needs
// FileForm::formatted, as in the next test.
TEST_F(Direct, UnformattedStatementsOnly) {
    open_direct(4);
    std::int16_t code = 0;
    io::write(io::record(unit, 1), io::status(code), io::layout(io::chars()), "ab");
    EXPECT_EQ(code, error::form_mismatch);
}

// A formatted statement goes on from its record to the ones after it, at a
// record break and where the layout starts again; the unit's next record is
// the one after the last.
TEST_F(Direct, FormattedRecordsFollowTheFirst) {
    start();
    io::open(unit,
             {.file = "f.dat", .access = io::Access::direct, .form = io::FileForm::formatted, .recl = 4});
    io::write(io::record(unit, 2), io::layout(io::chars(), io::record_break, io::chars()), "ab", "c");
    io::write(unit, io::layout(io::chars(2)), "dd", "ee");  // records 4 and 5
    std::int16_t code = 99;
    io::write(io::record(unit, 0), io::status(code), io::layout(io::chars()), "x");
    EXPECT_EQ(code, error::bad_record_number);

    std::string c(1, '.'), d(2, '.'), e(1, '.');
    // The break moves from record 3 to record 4, giving "c" and "dd"; the next read then starts at
    // record 5.
    io::read(io::record(unit, 3), io::layout(io::chars(1), io::record_break, io::chars(2)), c, d);
    io::read(unit, io::layout(io::chars(1)), e);  // record 5
    EXPECT_EQ(c + d + e, "cdde");
    io::read(unit, io::status(code), io::layout(io::chars(1)), e);  // record 6: none
    EXPECT_EQ(code, -1);
    io::read(io::record(unit, -1), io::status(code), io::layout(io::chars(1)), e);
    EXPECT_EQ(code, error::bad_record_number);
    end();
    // In the file a formatted record takes 6 bytes: 4 characters filled up with blanks, then CR
    // LF. Record 1 was never written and is 6 NULs.
    EXPECT_EQ(visible(contents("f.dat")), visible(std::string(6, '\0') + "ab  \r\nc   \r\ndd  \r\nee  \r\n"));
}

}  // namespace
}  // namespace io_test

namespace io_test {
namespace {

// The record starts at 2147483646 * 40, far outside 32 bits, and the number of the one after it no
// longer fits std::int32_t. Both reads must still give a plain end of file.
TEST_F(Direct, TheLastRecordNumber) {
    open_direct(40, "x", 1);
    std::string v(4, '.');
    EXPECT_EQ(get(INT32_MAX, v), -1);
    std::int16_t code = 0;
    io::read(unit, io::status(code), io::unformatted, io::bytes_into(v.data(), 4));  // the record after it
    EXPECT_EQ(code, -1);
}

// Positions past 4 GiB, on 32-bit systems too: a sparse file up to the record.
TEST_F(Direct, RecordsPastFourGibibytes) {
    // This record starts at byte 5,000,000,000; cut to 32 bits the position would be 705,032,704,
    // inside the gap.
    constexpr std::int32_t far = 5'000'001;
    constexpr std::int32_t recl = 1000;
    open_direct(recl, "first", 5);
    EXPECT_EQ(put(far, "far"), 0);
    std::string v(5, '.');
    EXPECT_EQ(get(far, v), 0);
    EXPECT_EQ(v, std::string("far\0\0", 5));
    // A record in the gap exists once a later one is written, and reads as NULs.
    EXPECT_EQ(get(far - 1, v), 0);
    EXPECT_EQ(v, std::string(5, '\0'));
    EXPECT_EQ(get(1, v), 0);
    EXPECT_EQ(v, "first");
    EXPECT_EQ(get(far + 1, v), -1);
    end();
    // The factor is widened first, as 5,000,001 * 1000 would overflow 32-bit arithmetic.
    EXPECT_EQ(std::filesystem::file_size("d.dat"), std::uintmax_t{far} * recl);
    unlink("d.dat");
}

}  // namespace
}  // namespace io_test
