// The field offsets against bytes written out by hand: the fixtures are made
// with the same format code, so only this test sees an offset that is wrong
// in both.
#include "restore/catalogue_format.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The logical file "ABC  %" in data file "ABC.DAT", records 1 to 10 of 64
// words, 3 flagged.
const std::string abc_entry = std::string("ABC  %") + "ABC.DAT         " +
                              std::string("\x0A\x00\x40\x00\x03\x00\x00\x00", 8) + "0123456789";

catalogue::Record record_of(const std::string& bytes) {
    catalogue::Record r{};
    std::memcpy(r.bytes, bytes.data(), sizeof r.bytes);
    return r;
}

TEST(CatalogueFormat, EntryFieldsLieAtTheirOffsets) {
    const catalogue::Entry e = catalogue::decode_entry(record_of(abc_entry));
    EXPECT_EQ(e.lfname.view(), "ABC  %");
    EXPECT_EQ(e.dfname.view(), "ABC.DAT         ");
    EXPECT_EQ(e.lastrec, 10);
    EXPECT_EQ(e.nwrec, 64);
    EXPECT_EQ(e.nflag, 3);
    EXPECT_EQ(e.baserec, 0);

    // Encoding the same values over a record keeps bytes 30 to 39.
    catalogue::Record r = record_of(std::string(30, 'x') + "0123456789");
    catalogue::encode_entry(e, r);
    EXPECT_EQ(std::string(r.bytes, sizeof r.bytes), abc_entry);
}

TEST(CatalogueFormat, WordsAreSignedLowByteFirst) {
    catalogue::Record header = record_of(std::string(22, 'h') + "\xFE\xFF" + std::string(16, 'h'));
    EXPECT_EQ(catalogue::decode_ndir(header), -2);
    catalogue::encode_ndir(0x1234, header);
    EXPECT_EQ(std::string(header.bytes, sizeof header.bytes),
              std::string(22, 'h') + "\x34\x12" + std::string(16, 'h'));
}

}  // namespace
