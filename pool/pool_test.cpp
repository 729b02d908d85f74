/*
 * Runs the pool routines on the one global array and checks the decoded directory and the raw
 * bytes against values worked out by hand. The fixture zeroes the array before a test, and several
 * tests then build one of two known pools, of 1000 or 200 words. Small wrappers turn the
 * by-reference arguments into return values. Refusals are checked by comparing snapshots of the
 * whole array taken before and after the call. Compaction needs marked entries, which mark writes
 * straight into the directory and header before MCOMPR or MALLOT runs.
 */
#include "pool/pool.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using pool::word;

// On a little-endian machine the result looks at the live array, so it shows later changes; a
// value needed from before a call must be copied out first. Elsewhere it is a copy as of this
// call.
pool::Image image() { return pool::image_of_words(); }

// The array's image, as a save file holds it.
std::vector<std::uint8_t> bytes(std::int32_t offset, std::int32_t n) {
    std::vector<std::uint8_t> b;
    // Going through image_byte gives low byte first on either kind of machine, so the result can
    // be compared with literal bytes. The vector is a snapshot that later pool calls do not
    // change.
    for (std::int32_t at = offset; at < offset + n; ++at) b.push_back(pool::image_byte(at));
    return b;
}
// Takes in the words beyond mlen as well, so a comparison also catches a write outside the pool.
std::vector<std::uint8_t> all_bytes() { return bytes(0, sizeof pool::words); }

// Built from a range, not as a C string, so NUL bytes are kept and the name of a free entry equals
// free_name.
std::string str(const pool::Name& n) { return {n.begin(), n.end()}; }

std::int16_t init(std::int32_t mlen) {
    // -1 is not a status code, so a routine that left ierr unset would show up as a mismatch.
    std::int16_t ierr = -1;
    MINIT(mlen, ierr);
    return ierr;
}
std::int16_t alloc(const char* name, std::int32_t len) {
    std::int16_t ierr = -1;
    MALLOT(name, len, ierr);
    return ierr;
}
struct Found {
    std::int16_t ierr;
    std::int32_t ibase;
};
Found find(const char* name) {
    Found f{-1, -1};
    MFIND(name, f.ibase, f.ierr);
    return f;
}

// Stands for the current block in a lookup, but MALLOT refuses it as a name.
constexpr char nul_name[6] = {};

// Marks directory entry n for removal: its first four name bytes become the
// negative of their 32-bit value, and the header counts its words as free.
void mark(std::int32_t n) {
    auto img = image();
    std::int32_t e = img.entry_word(n);
    // The bytes of a stored name are below 128, so the value is positive and its negative is a
    // clear mark. "RAND" reads as 0x444E4152, low word first, and becomes 0xBBB1BEAE. The last two
    // name bytes stay as they are.
    std::int32_t v = -MGET4(word(e));
    MPUT4(word(e), v);
    // Both the block and its directory entry count as free: for RANDN$ in the 200-word pool, 140 +
    // 7 + 5 = 152. The space is not joined up until compaction runs.
    std::int32_t mfree = img.mfree() + img.entry_length(n) + img.elen();
    std::int32_t nfree = img.nfree() + 1;
    MPUT4(word(pool::at::mfree), mfree);
    MPUT4(word(pool::at::nfree), nfree);
}

struct Entry {
    std::string name;
    std::int32_t length;
    std::int32_t base;
};
// Lists the entries in directory order. nent counts the free entry too, so an empty pool gives one
// element and the free block comes last.
std::vector<Entry> directory() {
    auto img = image();
    std::vector<Entry> d;
    for (std::int32_t n = 1; n <= img.nent(); ++n)
        d.push_back({str(img.entry_name(n)), img.entry_length(n), img.base(n)});
    return d;
}
// This and PrintTo must stay in the namespace of Entry, where GoogleTest finds them by
// argument-dependent lookup when it compares and prints vectors of entries.
bool operator==(const Entry& a, const Entry& b) {
    return a.name == b.name && a.length == b.length && a.base == b.base;
}
void PrintTo(const Entry& e, std::ostream* os) {
    *os << '"' << (e.name == std::string(6, '\0') ? "<free>" : e.name) << "\" length " << e.length << " base "
        << e.base;
}

const std::string free_name(6, '\0');

class Pool : public ::testing::Test {
   protected:
    // The pool outlives a test, so without this MINIT could find the previous test's pool and keep
    // it. Tests that loop over cases call it again for the same reason.
    void SetUp() override { std::memset(pool::words, 0, sizeof pool::words); }

    // The sequence of the test driver on a pool of 1000 words.
    void driver_sequence() {
        // A block costs its length plus 5 words of directory entry, so the free words go from 976
        // to 971, 961 and 956. DISPL$ has length 0, hence RANDN$ shares its base 20 and BFVEC$
        // starts at 25.
        ASSERT_EQ(init(1000), 0);
        ASSERT_EQ(alloc("DISPL$", 0), 0);
        ASSERT_EQ(alloc("RANDN$", 5), 0);
        Found f = find("RANDN$");
        ASSERT_EQ(f.ierr, 0);
        ASSERT_EQ(f.ibase, 20);
        ASSERT_EQ(alloc("BFVEC$", 0), 0);
    }

    // 200 words: DISPL$ (10 words), RANDN$ (7), BFVEC$ (4); word k of the
    // blocks area holds k.
    void three_blocks() {
        // The bases come out as 20, 30 and 37, with the free block at 41. Its length is 176 - 15 -
        // 12 - 9 = 140, which ends at word 180, just below the four directory entries at 181 to
        // 200. The fill loop must stop there or it would overwrite the directory.
        ASSERT_EQ(init(200), 0);
        ASSERT_EQ(alloc("DISPL$", 10), 0);
        ASSERT_EQ(alloc("RANDN$", 7), 0);
        ASSERT_EQ(alloc("BFVEC$", 4), 0);
        for (std::int32_t k = 20; k <= 180; ++k) word(k) = static_cast<std::int16_t>(k);
    }
};

TEST_F(Pool, MinitLaysOutHeaderAndFreeEntry) {
    ASSERT_EQ(init(1000), 0);
    // Bytes are low first: 0xe8 0x03 is the length 1000, and 0xd0 0x03 the 976 free words, which
    // is 1000 less 19 header words and 5 for the free entry. The last six bytes are the blank name
    // of the current-block record.
    std::vector<std::uint8_t> header = {0x13, 0x00, 0xe8, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                        0x05, 0x00, 0xd0, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                        0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    EXPECT_EQ(bytes(0, 38), header);
    std::vector<std::uint8_t> free_entry = {0, 0, 0, 0, 0, 0, 0xd0, 0x03, 0, 0};
    EXPECT_EQ(bytes(pool::byte_offset(996), 10), free_entry);
    // Nothing else is written.
    auto all = all_bytes();
    std::fill(all.begin(), all.begin() + 38, 0);
    // The entry fills words 996 to 1000; the offset of word 1001 is the exclusive end.
    std::fill(all.begin() + pool::byte_offset(996), all.begin() + pool::byte_offset(1001), 0);
    EXPECT_EQ(all, std::vector<std::uint8_t>(sizeof pool::words, 0));
    EXPECT_EQ(directory(), (std::vector<Entry>{{free_name, 976, 20}}));
}

TEST_F(Pool, MinitLengths) {
    struct Case {
        std::int32_t mlen;
        std::int16_t ierr;
    };
    // Both limits are tried from either side. 50000 words would fit the array and are still
    // refused, so the upper limit is 32768 and not the array's size.
    for (Case c : {Case{100, 0}, Case{32768, 0}, Case{99, 3}, Case{0, 3}, Case{-5, 3}, Case{32769, 3},
                   Case{50000, 3}, Case{INT32_MIN, 3}}) {
        SCOPED_TRACE(c.mlen);
        SetUp();
        EXPECT_EQ(init(c.mlen), c.ierr);
        auto img = image();
        if (c.ierr == 0) {
            EXPECT_EQ(img.mfree(), c.mlen - 24);
            EXPECT_EQ(img.entry_word(1), c.mlen - 4);
            EXPECT_EQ(directory(), (std::vector<Entry>{{free_name, c.mlen - 24, 20}}));
        } else {
            EXPECT_EQ(all_bytes(), std::vector<std::uint8_t>(sizeof pool::words, 0));
        }
    }
}

TEST_F(Pool, MinitRefusalKeepsAnExistingPool) {
    driver_sequence();
    auto before = all_bytes();
    EXPECT_EQ(init(99), 3);
    EXPECT_EQ(init(40000), 3);
    EXPECT_EQ(all_bytes(), before);
    EXPECT_EQ(find("RANDN$").ibase, 20);
}

TEST_F(Pool, MinitSameLengthKeepsBlocksOtherLengthEmpties) {
    driver_sequence();
    auto before = all_bytes();
    EXPECT_EQ(init(1000), 0);
    EXPECT_EQ(all_bytes(), before);

    // A different length lays the pool out afresh, so the old names are gone and no block is
    // current.
    EXPECT_EQ(init(500), 0);
    auto img = image();
    EXPECT_EQ(img.mlen(), 500);
    EXPECT_EQ(img.nent(), 1);
    EXPECT_EQ(img.lbase(), 0);
    EXPECT_EQ(find("RANDN$").ierr, 1);
    EXPECT_EQ(find("DISPL$").ierr, 1);
}

TEST_F(Pool, DriverSequence) {
    driver_sequence();
    auto img = image();
    EXPECT_EQ(img.nent(), 4);
    EXPECT_EQ(img.mfree(), 956);
    EXPECT_EQ(img.nfree(), 1);
    EXPECT_EQ(img.lpos(), 986);
    EXPECT_EQ(img.lbase(), 25);
    EXPECT_EQ(str(img.lname()), "BFVEC$");
    EXPECT_EQ(
        directory(),
        (std::vector<Entry>{{"DISPL$", 0, 20}, {"RANDN$", 5, 20}, {"BFVEC$", 0, 25}, {free_name, 956, 25}}));
    // Entries grow downwards from the end, 5 words apiece: entry n starts at 1000 - 5n + 1, so the
    // fourth is at 981.
    EXPECT_EQ(img.entry_word(4), 981);
    std::vector<std::uint8_t> header = {0x13, 0x00, 0xe8, 0x03, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
                                        0x05, 0x00, 0xbc, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                        0x02, 0x00, 0x03, 0x00, 0xda, 0x03, 0x00, 0x00, 0x19, 0x00,
                                        0x00, 0x00, 0x42, 0x46, 0x56, 0x45, 0x43, 0x24};
    EXPECT_EQ(bytes(0, 38), header);
}

TEST_F(Pool, LookupsOnTheDriverPool) {
    driver_sequence();
    struct Case {
        const char* name;
        std::int16_t ierr;
        std::int32_t ibase;
    };
    // Failed lookups leave the current block (BFVEC$, base 25) as it was.
    for (Case c : {Case{"NOSUCH", 1, 25}, Case{nul_name, 0, 25}, Case{"randn$", 1, 25}, Case{"RANDN ", 1, 25},
                   Case{" RANDN", 1, 25}, Case{"DISPL$", 0, 20}, Case{"BFVEC$", 0, 25}}) {
        SCOPED_TRACE(std::string(c.name, 6));
        auto img = image();
        // Copied before the lookup, because img may show the live array and would then change with
        // it.
        std::int32_t lpos = img.lpos();
        Found f = find(c.name);
        EXPECT_EQ(f.ierr, c.ierr);
        EXPECT_EQ(f.ibase, c.ibase);
        if (c.ierr != 0) {
            EXPECT_EQ(image().lpos(), lpos);
        }
        // Makes BFVEC$ current again, since a case that finds DISPL$ moves the current block and
        // the next case expects base 25.
        find("BFVEC$");
    }
    // A found block becomes the current block.
    find("DISPL$");
    EXPECT_EQ(image().lpos(), 996);
    EXPECT_EQ(str(image().lname()), "DISPL$");
    EXPECT_EQ(find(nul_name).ibase, 20);
}

TEST_F(Pool, AllocatingAnExistingNameMakesItCurrent) {
    driver_sequence();
    auto before = image().mfree();
    // Differs from the block's real length 5, to show that a refusal neither resizes the block nor
    // writes len back.
    std::int32_t len = 3;
    std::int16_t ierr = -1;
    MALLOT("RANDN$", len, ierr);
    EXPECT_EQ(ierr, 2);
    EXPECT_EQ(len, 3);
    auto img = image();
    EXPECT_EQ(img.mfree(), before);
    EXPECT_EQ(img.nent(), 4);
    EXPECT_EQ(img.lpos(), 991);
    EXPECT_EQ(img.lbase(), 20);
    EXPECT_EQ(str(img.lname()), "RANDN$");
}

TEST_F(Pool, NegativeLengthTakesAllTheRoom) {
    driver_sequence();
    std::int32_t len = -1;
    std::int16_t ierr = -1;
    MALLOT("REST$$", len, ierr);
    EXPECT_EQ(ierr, 0);
    // The new block's own entry is paid for first: 956 - 5 = 951.
    EXPECT_EQ(len, 951);
    auto img = image();
    EXPECT_EQ(img.mfree(), 0);
    EXPECT_EQ(img.entry_length(4), 951);
    EXPECT_EQ(img.entry_length(5), 0);
    EXPECT_EQ(img.base(5), 976);  // just below the directory at 976 .. 1000

    // A full pool refuses even a block of length 0, and a negative length is
    // refused without handing back a negative one.
    auto before = all_bytes();
    // Even an empty block needs 5 words for its entry, and none are left.
    EXPECT_EQ(alloc("EMPTY$", 0), 3);
    len = -1;
    MALLOT("EMPTY$", len, ierr);
    EXPECT_EQ(ierr, 3);
    EXPECT_EQ(len, -1);
    EXPECT_EQ(all_bytes(), before);
}

TEST_F(Pool, RoomLimitIsExact) {
    // 100 words: 76 free, room for a block of 71 and its entry. A first block
    // of `first` words leaves 71 - `first`; a negative length asks for all of it.
    constexpr std::int32_t no_first = -1;
    struct Case {
        std::int32_t first, len;
        std::int16_t ierr;
        std::int32_t len_after;
    } const cases[] = {
        {no_first, 71, 0, 71},
        {no_first, 72, 3, 72},
        {66, -1, 0, 0},   // exactly one entry of room: a block of length 0
        {67, -1, 3, -1},  // less than one entry of room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first " << c.first << ", len " << c.len);
        SetUp();
        ASSERT_EQ(init(100), 0);
        std::vector<Entry> blocks;
        if (c.first != no_first) {
            ASSERT_EQ(alloc("FIRST$", c.first), 0);
            blocks.push_back({"FIRST$", c.first, 20});
        }
        // The block under test follows the first one directly, or starts the blocks area when
        // there is none.
        const std::int32_t base = c.first == no_first ? 20 : 20 + c.first;
        auto before = all_bytes();
        std::int32_t len = c.len;
        std::int16_t ierr = -1;
        MALLOT("LIMIT$", len, ierr);
        EXPECT_EQ(ierr, c.ierr);
        EXPECT_EQ(len, c.len_after);
        if (c.ierr == 0) {
            blocks.push_back({"LIMIT$", c.len_after, base});
            blocks.push_back({free_name, 0, base + c.len_after});
            EXPECT_EQ(image().mfree(), 0);
            EXPECT_EQ(directory(), blocks);
        } else {
            EXPECT_EQ(all_bytes(), before);
        }
    }
}

TEST_F(Pool, NoCurrentBlockAfterMinit) {
    ASSERT_EQ(init(1000), 0);
    // lname holds six blanks, but with lbase 0 it names no block.
    for (const char* name : {nul_name, "      "}) {
        SCOPED_TRACE(std::string(name, 6));
        Found f = find(name);
        EXPECT_EQ(f.ierr, 1);
        EXPECT_EQ(f.ibase, 0);
    }
    // Six blanks are an ordinary name that can be stored; the lookups above failed for want of a
    // current block, not because of the name.
    EXPECT_EQ(alloc("      ", 3), 0);
    EXPECT_EQ(find("      ").ibase, 20);
}

TEST_F(Pool, UninitialisedPoolIsRefused) {
    // Fresh (all zero), and after MINIT refused a length on a fresh array.
    for (std::int32_t first : {0, 50}) {
        SCOPED_TRACE(first);
        SetUp();
        if (first != 0) {
            EXPECT_EQ(init(first), 3);
        }
        // A lookup that trusted this word would return 77; the expected base is 0 because the pool
        // has not been laid out.
        word(pool::at::lbase) = 77;  // stray words that mean nothing yet
        auto before = all_bytes();
        std::int16_t ierr = -1;
        MLOOK("DISPL$", ierr);
        EXPECT_EQ(ierr, 1);
        Found f = find(nul_name);
        EXPECT_EQ(f.ierr, 1);
        EXPECT_EQ(f.ibase, 0);
        EXPECT_EQ(alloc("DISPL$", 0), 3);
        EXPECT_EQ(alloc("DISPL$", -1), 3);
        MCOMPR();
        EXPECT_EQ(all_bytes(), before);
    }
}

TEST_F(Pool, UnstorableNamesAreRefused) {
    driver_sequence();
    auto before = all_bytes();
    const char high_first[6] = {'\x80', 'A', 'B', 'C', 'D', 'E'};
    const char high_last[6] = {'A', 'B', 'C', 'D', 'E', '\xff'};
    // A NUL first byte is refused whether or not there is a current block.
    for (const char* name : {nul_name, high_first, high_last}) {
        EXPECT_EQ(alloc(name, 1), 4);
        EXPECT_EQ(all_bytes(), before);
    }
    SetUp();
    ASSERT_EQ(init(1000), 0);
    before = all_bytes();
    EXPECT_EQ(alloc(nul_name, 1), 4);
    EXPECT_EQ(all_bytes(), before);
}

TEST_F(Pool, SearchNeverMatchesHighBytes) {
    ASSERT_EQ(init(1000), 0);
    ASSERT_EQ(alloc("HIGH$$", 2), 0);
    // Makes OTHER$ the current block, so the lookup of the altered name has to search the
    // directory and cannot be answered from the current-block record.
    ASSERT_EQ(alloc("OTHER$", 0), 0);
    // Put a high byte into the stored name, as no routine here would.
    const char high[6] = {'H', '\xc9', 'G', 'H', '$', '$'};
    pool::image_byte(pool::name_byte_offset(image().entry_word(1), 2)) = 0xc9;
    EXPECT_EQ(find(high).ierr, 1);
    // The current-block record compares all bytes as they are.
    for (int i = 1; i <= 6; ++i)
        pool::image_byte(pool::name_byte_offset(pool::at::lname, i)) =
            static_cast<unsigned char>(high[i - 1]);
    // Succeeds although the search refuses this name, which shows that the current-block record is
    // compared before the directory is searched.
    EXPECT_EQ(find(high).ierr, 0);
}

TEST_F(Pool, Mput4Mget4) {
    for (std::int32_t k : {7, 20, 32767}) {
        for (std::int32_t v : {0, -1, -70000, 65535, 65536, 0x12345678, INT32_MIN, INT32_MAX}) {
            SCOPED_TRACE(::testing::Message() << "word " << k << " value " << v);
            SetUp();
            MPUT4(word(k), v);
            EXPECT_EQ(MGET4(word(k)), v);
            auto u = static_cast<std::uint32_t>(v);
            std::vector<std::uint8_t> le = {
                0, std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24), 0};
            // The window starts one byte before the value and ends one byte after it, so a write
            // that spills into a neighbour fails. For -70000 the middle bytes are 0x90 0xEE 0xFE
            // 0xFF.
            EXPECT_EQ(bytes(pool::byte_offset(k) - 1, 6), le);

            // Pool word to pool word (odd distance), and back to a variable.
            MPUT4(word(k + 3), word(k));
            std::int32_t out = 0;
            MPUT4(out, word(k + 3));
            EXPECT_EQ(out, v);
        }
    }
}

TEST_F(Pool, CompactionWithoutMarksChangesNothing) {
    ASSERT_EQ(init(1000), 0);
    auto before = all_bytes();
    MCOMPR();
    EXPECT_EQ(all_bytes(), before);
    driver_sequence();
    before = all_bytes();
    MCOMPR();
    EXPECT_EQ(all_bytes(), before);
}

TEST_F(Pool, CompactionDropsAMarkedEntry) {
    // Marked by negating the first four name bytes, or with those four bytes
    // zero and the last two not.
    for (bool negate : {true, false}) {
        SCOPED_TRACE(negate);
        SetUp();
        three_blocks();
        ASSERT_EQ(image().entry_word(4), 181);
        ASSERT_EQ(image().mfree(), 140);
        if (negate) {
            mark(2);
        } else {
            mark(2);
            // Clears the negated bytes after mark has adjusted the header, so both variants start
            // with the same counts. The nonzero word 193 tells this entry from a free one, whose
            // six name bytes are zero.
            word(191) = 0;
            word(192) = 0;
            ASSERT_NE(word(193), 0);
        }
        // Taken after marking, so the puts below list the complete set of changes expected from
        // MCOMPR. Words it vacates, such as 34 to 40 and the old free entry at 181, keep their old
        // contents.
        auto expected = all_bytes();
        auto put = [&](std::int32_t k, std::int16_t v) {
            io::store_word(v, reinterpret_cast<char*>(&expected[pool::byte_offset(k)]));
        };
        // The sources are read from the pool, which MCOMPR has not yet touched, so the order of
        // these puts does not matter.
        for (std::int32_t w = 0; w < 5; ++w) put(191 + w, word(186 + w));  // BFVEC$ entry moves up
        for (std::int32_t w = 0; w < 4; ++w) put(30 + w, word(37 + w));    // its block moves down
        for (std::int32_t w = 186; w <= 188; ++w) put(w, 0);               // the new free entry
        put(189, 152);
        put(190, 0);
        put(4, 3);   // nent
        put(9, 1);   // nfree
        // Compaction leaves no current block, as after MINIT. The old record would be stale: it
        // gave BFVEC$ base 37, and the block now starts at 30.
        put(13, 0);  // lpos
        put(14, 0);
        put(15, 0);  // lbase
        put(16, 0);
        for (std::int32_t w = 17; w <= 19; ++w) put(w, 0x2020);

        MCOMPR();
        EXPECT_EQ(all_bytes(), expected);
        EXPECT_EQ(image().mfree(), 152);
        EXPECT_EQ(directory(),
                  (std::vector<Entry>{{"DISPL$", 10, 20}, {"BFVEC$", 4, 30}, {free_name, 152, 34}}));
        EXPECT_EQ(find("BFVEC$").ibase, 30);
        EXPECT_EQ(find("RANDN$").ierr, 1);
    }
}

TEST_F(Pool, CompactionMovesAnOverlappingBlockIntact) {
    ASSERT_EQ(init(200), 0);
    ASSERT_EQ(alloc("SHORT$", 2), 0);
    ASSERT_EQ(alloc("LONGER", 10), 0);
    // Distinct values expose a repeated or misplaced word. The block moves from 22..31 to 20..29,
    // so source and target share eight words and a copy in the wrong direction would destroy some
    // of them.
    for (std::int32_t k = 0; k < 10; ++k) word(22 + k) = static_cast<std::int16_t>(1000 + k);
    mark(1);
    MCOMPR();
    for (std::int32_t k = 0; k < 10; ++k) EXPECT_EQ(word(20 + k), 1000 + k) << k;
    EXPECT_EQ(directory(), (std::vector<Entry>{{"LONGER", 10, 20}, {free_name, 161, 30}}));
}

TEST_F(Pool, AllocationCompactsFirst) {
    three_blocks();
    mark(2);
    // The marked block's 12 words are recovered first, giving 152 free; the new block and its
    // entry take 3 + 5, leaving 144. It starts at 34, right after the moved BFVEC$.
    ASSERT_EQ(alloc("NEWBLK", 3), 0);
    EXPECT_EQ(
        directory(),
        (std::vector<Entry>{{"DISPL$", 10, 20}, {"BFVEC$", 4, 30}, {"NEWBLK", 3, 34}, {free_name, 144, 37}}));
    EXPECT_EQ(image().lbase(), 34);
    EXPECT_EQ(image().nfree(), 1);
}

}  // namespace
