// talix-inspect end to end: each row is a small generated file (a pool image
// built word by word, a catalogue and data files from the restore fixture, a
// page file) with exactly one fault, and the findings it must give, in text
// and in JSON. The sound examples are compared whole. Every run also shows
// that no file was changed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "harness.hpp"
#include "inspect/tests/json_shape.hpp"
#include "pool/layout.hpp"
#include "restore/fixture.hpp"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One finding as both forms of the report must give it. What "at" counts depends on the
// subcommand: words for pool, records for catalogue, lines for pages.
struct Expected {
    std::string code;
    std::int64_t at;
    std::string message;
};

// Runs the program on the given files and hands back the result for the caller's own checks. Its
// two expectations do not stop the test, so a changed file is reported together with whatever else
// differs.
harness::Result inspect(std::vector<std::string> args, const Files& files,
                        std::vector<std::string> read_only = {}) {
    harness::Result r =
        harness::run({.program = PROGRAM, .args = std::move(args), .files = files, .read_only = read_only});
    EXPECT_FALSE(r.timed_out);
    // The list becomes a map to compare by name. The result's files include those a program
    // creates, as memtes's POOL.SAV further down shows, so a file left behind fails here just as a
    // changed one does.
    std::map<std::string, std::string> before(files.begin(), files.end());
    EXPECT_EQ(r.files, before) << "a file was changed";
    return r;
}

// Reads in binary mode, so that CR LF pairs and a closing 0x1A byte arrive unchanged on Windows
// too. A file that cannot be opened gives an empty string and no error here; the pages row built
// from it would then fail, since an empty page file has a "no-end" finding.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the subcommand on the files in both forms and compares the findings.
void expect_findings(const std::string& sub, const std::string& file, const Files& files,
                     const std::vector<Expected>& expected, const std::string& where,
                     const json_shape::Shape& shape, std::vector<std::string> read_only = {}) {
    // Where files_apart refuses the set of files, the case ends here with nothing checked and no
    // failure.
    if (!harness::files_apart(files)) return;
    harness::Result text = inspect({sub, file}, files, read_only);
    // Status 0 means sound and 1 means findings; 2 is kept for usage errors and unreadable files,
    // as the command line tests at the end show.
    EXPECT_EQ(text.status, expected.empty() ? 0 : 1) << text.out << text.err;
    EXPECT_EQ(text.err, "");
    std::string want;
    for (const Expected& e : expected)
        want += "  " + where + " " + std::to_string(e.at) + ": " + e.message + "\n";
    std::string got;
    // Picks the finding lines out of the whole text report: two blanks, the place word, a blank
    // and then a digit. The digit test drops table headings such as "  record  name", where a
    // blank follows instead. For "word" the digit stands at index 4 + 3 = 7; a line that ends
    // right there yields the string's closing NUL, which is no digit.
    std::istringstream lines(text.out);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("  " + where + " ", 0) == 0 &&
            std::isdigit(static_cast<unsigned char>(l[where.size() + 3])))
            got += l + "\n";
    EXPECT_EQ(harness::visible(got), harness::visible(want));
    // The report's last line states the count, with a singular form for one finding and "sound"
    // for none.
    const std::string last = expected.empty()       ? "sound\n"
                             : expected.size() == 1 ? "1 finding\n"
                                                    : std::to_string(expected.size()) + " findings\n";
    // The size is tested first because a shorter output would make the subtraction wrap round, and
    // substr would throw instead of the check failing.
    EXPECT_TRUE(text.out.size() >= last.size() && text.out.substr(text.out.size() - last.size()) == last)
        << text.out;

    harness::Result json = inspect({sub, "--json", file}, files, read_only);
    EXPECT_EQ(json.status, text.status);
    nlohmann::json v;
    std::string error;
    // A failed ASSERT returns from this function only. The table tests that call it then go on
    // with their next row.
    ASSERT_TRUE(json_shape::parse(json.out, v, error)) << error << "\n" << json.out;
    EXPECT_EQ(json_shape::check(v, shape), "") << json.out;
    const nlohmann::json& findings = v.at("findings");
    // The sizes must agree before the loop, which indexes the report's findings by the positions
    // of the expected ones. The order of findings is thereby part of what is tested.
    ASSERT_EQ(findings.size(), expected.size()) << json.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(findings[i].at("code"), expected[i].code);
        // The place word doubles as the JSON key: "word", "record" or "line".
        EXPECT_EQ(findings[i].at(where), expected[i].at);
        EXPECT_EQ(findings[i].at("message"), expected[i].message);
    }
}

// ---------------------------------------------------------------- pool

struct PoolImage {
    // Words count from 1, as in the report, so word w lies at bytes 2(w - 1) and 2(w - 1) + 1. The
    // accessors do not check their word number: a change that shortens the image has to make its
    // other writes first.
    std::string bytes;
    explicit PoolImage(std::int32_t mlen) : bytes(2 * static_cast<std::size_t>(mlen), '\0') {}
    // Stores the low byte first: 19 in word 1 gives the bytes 0x13 0x00. The value goes through an
    // unsigned type so that the shift brings no sign bits along for a negative one.
    void w16(std::int32_t word, std::int16_t v) {
        auto u = static_cast<std::uint16_t>(v);
        bytes[2 * (word - 1)] = static_cast<char>(u & 0xFF);
        bytes[2 * (word - 1) + 1] = static_cast<char>(u >> 8);
    }
    // The low half goes into the lower word: 1000 at word 2 puts 1000 into word 2 and 0 into word
    // 3, while -1 fills both with 0xFFFF.
    void w32(std::int32_t word, std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        w16(word, static_cast<std::int16_t>(u & 0xFFFF));
        w16(word + 1, static_cast<std::int16_t>(u >> 16));
    }
    // Reads back what w32 wrote, from the highest byte down. Without the cast to unsigned char, a
    // byte above 127 could be sign-extended and spoil the bytes already gathered.
    std::int32_t r32(std::int32_t word) const {
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(bytes[2 * (word - 1) + i]);
        return static_cast<std::int32_t>(u);
    }
    // Overwrites exactly six bytes, that is three words, so the image keeps its length. The view
    // must hold at least six characters, because six are copied whatever its size: short names are
    // padded by the caller.
    void name(std::int32_t word, std::string_view six) { bytes.replace(2 * (word - 1), 6, six.data(), 6); }
};

// The pool memtes saves from examples/TALIX.PAR: "DISPL$" (0 words),
// "RANDN$" (5 words, the first two 1), "BFVEC$" (0 words), 956 free words.
PoolImage memtes_pool() {
    namespace at = pool::at;
    // The sizes must add up to the whole: 19 header words, the 5 of RANDN$'s block, 956 free ones
    // and 4 directory entries of 5 words give 1000. A change to one of these numbers needs a
    // matching change in another.
    PoolImage p(1000);
    p.w16(at::hlen, 19);
    p.w32(at::mlen, 1000);
    // The free entry counts as an entry: three named blocks and the free one make 4.
    p.w32(at::nent, 4);
    p.w16(at::elen, 5);
    p.w32(at::mfree, 956);
    p.w32(at::nfree, 1);
    p.w16(at::cpw, 2);
    p.w16(at::wpn, 3);
    // The current block is the third, BFVEC$. Its entry begins at 1000 - 3 * 5 + 1 = 986, and its
    // base is 20 + 0 + 5 = 25: word 20, the first behind the header, plus the lengths of the two
    // blocks before it. lpos, lbase and lname must all speak of the same entry.
    p.w32(at::lpos, 986);
    p.w32(at::lbase, 25);
    p.name(at::lname, "BFVEC$");
    // RANDN$'s block begins at word 20, because DISPL$ before it takes no words. The other three
    // of its five words stay 0 from the constructor.
    p.w16(20, 1);
    p.w16(21, 1);
    // The directory grows downwards from the end of the pool: entry k begins at word 1001 - 5k, so
    // the four stand at 996, 991, 986 and 981.
    p.name(996, "DISPL$");
    p.name(991, "RANDN$");
    // An entry is three words of name followed by two of length, so RANDN$'s length is at 991 + 3
    // = 994. The lengths of DISPL$ and BFVEC$ are 0 and need no write.
    p.w32(994, 5);
    p.name(986, "BFVEC$");
    // The length of the free entry, which begins at word 981. Its name is left as six NUL bytes,
    // which is what marks it out from a named block.
    p.w32(984, 956);
    return p;
}

// A pool as MINIT lays it out: only the free entry, no current block.
PoolImage fresh_pool() {
    namespace at = pool::at;
    // The smallest length that the mlen-range message allows. Here 19 header words, 76 free ones
    // and one 5-word entry make up the 100.
    PoolImage p(100);
    p.w16(at::hlen, 19);
    p.w32(at::mlen, 100);
    p.w32(at::nent, 1);
    p.w16(at::elen, 5);
    p.w32(at::mfree, 76);
    p.w32(at::nfree, 1);
    p.w16(at::cpw, 2);
    p.w16(at::wpn, 3);
    // The name is six blanks, not NUL bytes, while lpos and lbase stay 0: with no current block,
    // the three fields are not held against a directory entry.
    p.name(at::lname, "      ");
    // The only entry begins at word 96, so its length is at 96 + 3 = 99.
    p.w32(99, 76);
    return p;
}

// "RANDN$" marked for removal, its first four name bytes negated, with
// nfree and mfree counting it.
void mark_randn(PoolImage& p) { p.w32(991, -p.r32(991)); }

// The base column is not stored in an entry but summed from the lengths before it: 20, 20, 25, 25.
// At most four first words are shown, so RANDN$'s fifth does not appear, and a block of length 0
// shows none.
const std::string pool_golden =
    "pool file POOL.SAV: 2000 bytes\n"
    "header:\n"
    "  hlen            19  word 1\n"
    "  mlen          1000  words 2-3\n"
    "  nent             4  words 4-5\n"
    "  elen             5  word 6\n"
    "  mfree          956  words 7-8\n"
    "  nfree            1  words 9-10\n"
    "  cpw              2  word 11\n"
    "  wpn              3  word 12\n"
    "  lpos           986  words 13-14\n"
    "  lbase           25  words 15-16\n"
    "  lname     \"BFVEC$\"  words 17-19\n"
    "directory:\n"
    "  entry   word  name       state         base      length  first words\n"
    "      1    996  \"DISPL$\"   live            20           0\n"
    "      2    991  \"RANDN$\"   live            20           5  1 1 0 0\n"
    "      3    986  \"BFVEC$\"   live            25           0\n"
    "      4    981  -          free            25         956  0 0 0 0\n"
    "sound\n";

// Ties the hand-built pool to a real one. memtes runs on the bundled parameters, its saved file is
// compared byte for byte with memtes_pool, and that same file then goes through both forms of the
// report.
TEST(InspectPool, BundledExampleSaveFileIsSoundAndShownWhole) {
    harness::Result m =
        harness::run({.program = MEMTES, .files = {{"TALIX.PAR", slurp(EXAMPLES "/TALIX.PAR")}}});
    ASSERT_EQ(m.status, 0) << m.err;
    // The fault table starts each row from memtes_pool. If that image drifted from what memtes
    // saves, the rows would test a layout no program writes, so this test stops here.
    ASSERT_EQ(m.files["POOL.SAV"], memtes_pool().bytes) << "the hand-built pool is not what memtes saves";

    harness::Result r = inspect({"pool", "POOL.SAV"}, {{"POOL.SAV", m.files["POOL.SAV"]}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, pool_golden);

    // The JSON form keeps what the table leaves out: the free entry's name is six escaped NUL
    // characters where the text shows "-", and an empty block has an empty list of first words.
    harness::Result j = inspect({"pool", "--json", "POOL.SAV"}, {{"POOL.SAV", m.files["POOL.SAV"]}});
    EXPECT_EQ(
        j.out,
        "{\"subcommand\":\"pool\",\"file\":\"POOL.SAV\",\"bytes\":2000,\"header\":{\"hlen\":19,\"mlen\":1000,"
        "\"nent\":4,\"elen\":5,\"mfree\":956,\"nfree\":1,\"cpw\":2,\"wpn\":3,\"lpos\":986,\"lbase\":25,"
        "\"lname\":\"BFVEC$\"},\"directory\":["
        "{\"entry\":1,\"word\":996,\"name\":\"DISPL$\",\"state\":\"live\",\"base\":20,\"length\":0,"
        "\"first_words\":[]},"
        "{\"entry\":2,\"word\":991,\"name\":\"RANDN$\",\"state\":\"live\",\"base\":20,\"length\":5,"
        "\"first_words\":[1,1,0,0]},"
        "{\"entry\":3,\"word\":986,\"name\":\"BFVEC$\",\"state\":\"live\",\"base\":25,\"length\":0,"
        "\"first_words\":[]},"
        "{\"entry\":4,\"word\":981,\"name\":\"\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\",\"state\":"
        "\"free\","
        "\"base\":25,\"length\":956,\"first_words\":[0,0,0,0]}],"
        "\"findings\":[],\"findings_not_listed\":0}\n");
}

// One row of the fault table. An empty list of findings means that the changed pool must still be
// reported sound.
struct PoolCase {
    const char* what;
    // Takes the image by reference, so a row can patch words, resize the bytes or put another pool
    // in its place.
    std::function<void(PoolImage&)> change;
    std::vector<Expected> findings;
};

// Must stand before pool_cases: objects at namespace scope in one source file are built in the
// order of their definitions, and the rows copy this string while they are built.
const std::string not_laid_out =
    "hlen, elen or mlen is not what a laid-out pool holds: the pool routines would take this pool for one "
    "that is not laid out, and the directory is not examined";

// Each row lists all the findings of its image, in the report's order, so a change that upsets a
// second rule must either list that finding too or put the other fields right. Direct byte offsets
// follow the same numbering as w16: 2 * 980 + 4 is the fifth name byte of the entry at word 981. A
// finding about a file's end names the first word that is not whole: 30 bytes hold 15 words, hence
// word 16.
const std::vector<PoolCase> pool_cases = {
    {"a pool as MINIT lays it out", [](PoolImage& p) { p = fresh_pool(); }, {}},
    {"an entry marked for removal, counted in nfree and mfree",
     [](PoolImage& p) {
         mark_randn(p);
         p.w32(pool::at::nfree, 2);
         // 966 is the free entry's 956 words plus the 5 of RANDN$'s block and the 5 of its
         // directory entry, which would both come free when it is removed.
         p.w32(pool::at::mfree, 966);
     },
     {}},
    {"an entry marked by its first four name bytes zero, counted in nfree and mfree",
     [](PoolImage& p) {
         // Clears only words 991 and 992, the bytes "RAND"; "N$" stays. A zero there counts as a
         // mark just as a negated value does, so the same nfree and mfree must be accepted.
         p.w32(991, 0);
         p.w32(pool::at::nfree, 2);
         p.w32(pool::at::mfree, 966);
     },
     {}},
    {"no current block", [](PoolImage& p) { p.w32(pool::at::lbase, 0); }, {}},
    {"shorter than the header",
     [](PoolImage& p) { p.bytes.resize(30); },
     {{"header-short", 16, "the file holds 30 bytes, less than the 19-word header"}}},
    {"an odd byte behind the pool",
     [](PoolImage& p) { p.bytes += '\0'; },
     {{"odd-length", 1001, "the file ends inside word 1001: it holds 2001 bytes"},
      {"mlen-file-size", 2,
       "mlen is 1000 words, but the file holds 1000 words (2001 bytes): what follows word 1000 is not part "
       "of "
       "the pool"}}},
    {"longer than any pool",
     [](PoolImage& p) { p.bytes.resize(65538); },
     {{"file-too-long", 32769,
       "the file holds 32769 words, more than the 32768 of the longest pool; only the first 32768 are "
       "examined"},
      {"mlen-file-size", 2,
       "mlen is 1000 words, but the file holds 32769 words (65538 bytes): what follows word 1000 is not part "
       "of the pool"}}},
    {"cut short",
     [](PoolImage& p) { p.bytes.resize(1990); },
     {{"mlen-file-size", 2,
       "mlen is 1000 words, but the file holds only 995 words (1990 bytes): the end of the pool, with its "
       "directory, is missing"}}},
    {"hlen",
     [](PoolImage& p) { p.w16(pool::at::hlen, 18); },
     {{"hlen", 1, "hlen is 18, not 19"}, {"not-laid-out", 1, not_laid_out}}},
    {"mlen beyond the longest pool",
     [](PoolImage& p) { p.w32(pool::at::mlen, 40000); },
     {{"mlen-range", 2, "mlen is 40000, outside 100 to 32768"},
      {"mlen-file-size", 2,
       "mlen is 40000 words, but the file holds only 1000 words (2000 bytes): the end of the pool, with its "
       "directory, is missing"},
      {"not-laid-out", 1, not_laid_out}}},
    {"elen",
     [](PoolImage& p) { p.w16(pool::at::elen, 4); },
     {{"elen", 6, "elen is 4, not 5"}, {"not-laid-out", 1, not_laid_out}}},
    {"cpw", [](PoolImage& p) { p.w16(pool::at::cpw, 1); }, {{"cpw", 11, "cpw is 1, not 2"}}},
    {"wpn", [](PoolImage& p) { p.w16(pool::at::wpn, 2); }, {{"wpn", 12, "wpn is 2, not 3"}}},
    {"no directory entry",
     [](PoolImage& p) { p.w32(pool::at::nent, 0); },
     {{"nent-range", 4, "nent is 0: a directory of 1 to 196 entries fits between the header and word 1000"}}},
    {"the lowest entry is not the free entry",
     [](PoolImage& p) { p.bytes[2 * 980 + 4] = 'X'; },
     {{"free-entry-name", 981,
       "the lowest entry, 4, is the free entry, but its name is \"\\x00\\x00\\x00\\x00X\\x00\", not six NUL "
       "bytes"}}},
    {"free words not accounted for",
     [](PoolImage& p) {
         // Leaves one word between the free block and the directory: 25 + 955 - 1 = 979, so word
         // 980 belongs to neither. mfree is lowered along with it, or a finding on mfree would
         // join the one expected.
         p.w32(984, 955);
         p.w32(pool::at::mfree, 955);
     },
     {{"free-space", 984,
       "the free block runs from word 25 for 955 words, to word 979, but the directory begins at word 981"}}},
    {"a block of negative length",
     [](PoolImage& p) {
         // Word 989 is 986 + 3, the length of entry 3. With -1 there, the free block begins at 24
         // and needs 957 words to end at 980 as before. Adjusting both the free length and mfree
         // leaves the negative length as the only fault.
         p.w32(989, -1);
         p.w32(984, 957);
         p.w32(pool::at::mfree, 957);
     },
     {{"negative-length", 989, "entry 3's block has the length -1: it overlaps the blocks before it"}}},
    {"a block reaching into the directory",
     [](PoolImage& p) {
         // Entry 3's block now ends at 25 + 957 - 1 = 981, one word inside the directory. The free
         // block would begin at 982, and its length of -1 brings the sum back to 980, so neither
         // the free space nor mfree adds a finding.
         p.w32(989, 957);
         p.w32(984, -1);
         p.w32(pool::at::mfree, -1);
     },
     {{"block-outside", 989,
       "entry 3's block, words 25 to 981, lies outside words 20 to 980, between the header and the "
       "directory"}}},
    {"nfree not counting a marked entry",
     [](PoolImage& p) {
         // mfree already counts the marked block and its entry, 966 words, while nfree is still 1.
         // Only the count of entries is therefore wrong.
         mark_randn(p);
         p.w32(pool::at::mfree, 966);
     },
     {{"nfree", 9, "nfree is 1, but it should be 2: the free entry and the entries marked for removal (1)"}}},
    {"mfree",
     [](PoolImage& p) { p.w32(pool::at::mfree, 900); },
     {{"mfree", 7,
       "mfree is 900, but the free entry and the entries marked for removal account for 956 words"}}},
    {"a name the search never matches",
     [](PoolImage& p) { p.bytes[2 * 995 + 4] = '\xC9'; },
     {{"name-unreachable", 996,
       "entry 1's name \"DISP\\xc9$\" holds a byte of 128 or above: the directory search never finds it"}}},
    {"a name twice",
     [](PoolImage& p) {
         // Entry 3 is the current block, so lname has to take the new name too. Otherwise the row
         // would also give an "lname" finding.
         p.name(986, "RANDN$");
         p.name(pool::at::lname, "RANDN$");
     },
     {{"duplicate-name", 986,
       "entry 3 repeats the name \"RANDN$\" of entry 2: a lookup always finds entry 2"}}},
    {"lpos at no entry",
     [](PoolImage& p) { p.w32(pool::at::lpos, 985); },
     {{"lpos", 13,
       "lbase is 25, so there is a current block, but lpos, 985, is not the first word of a block's entry"}}},
    {"lbase not the block's base",
     [](PoolImage& p) { p.w32(pool::at::lbase, 24); },
     {{"lbase", 15, "lbase is 24, but the block of entry 3, at lpos, begins at word 25"}}},
    {"lname not the block's name",
     [](PoolImage& p) { p.name(pool::at::lname, "BFVECX"); },
     {{"lname", 17, "lname is \"BFVECX\", but entry 3, at lpos, is named \"BFVEC$\""}}},
};

TEST(InspectPool, EachFaultOfTheLayoutIsFoundAtItsWord) {
    for (const PoolCase& c : pool_cases) {
        // Adds the row's description to any failure message below, including those raised inside
        // expect_findings.
        SCOPED_TRACE(c.what);
        // A new image for each row, so that one row's change cannot reach the next.
        PoolImage p = memtes_pool();
        c.change(p);
        expect_findings("pool", "POOL.SAV", {{"POOL.SAV", p.bytes}}, c.findings, "word",
                        json_shape::pool_report());
    }
}

// ---------------------------------------------------------------- catalogue

// One logical file of records 1 to 4, 3 words each, two of them flagged.
const fixture::Entry abc{"ABC  %", "ABC.DAT", 0, 4, 3, 2};
// Four records of 3 words, 24 bytes in all. The list gives the first word of each record, and -1
// there is what the recount counts: records 1 and 3, which agrees with the nflag of 2 in abc.
const std::pair<std::string, std::string> abc_dat{"ABC.DAT", fixture::data_file(3, {-1, 0, -1, 0})};

// ndir is passed apart from the entries so that a row can make the two disagree. The catalogue
// comes first in the result, and a row below relies on that when it appends bytes to element 0.
// Without a third argument ABC.DAT is added; an empty list adds no data file.
Files catalogue(std::int16_t ndir, const std::vector<fixture::Entry>& entries, Files more = {abc_dat}) {
    Files f = {{"TALIX.DRC", fixture::catalogue_image(ndir, entries)}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// Reads the bundled description afresh at each call, so callers may change their copy. It also
// runs while catalogue_cases is being built, before any test starts.
fixture::Description bundled_catalogue() {
    std::ifstream in(EXAMPLES "/restore-catalogue.txt");
    fixture::Description d;
    std::string error;
    EXPECT_TRUE(fixture::parse(in, d, error)) << error;
    return d;
}

// Record 1 of the file is the header, so the entries are numbered from 2, and 5 records of 40
// bytes make 200. An entry's range begins at baserec + 1. JKL's stored count equals its recount,
// which is why four entries give three findings.
TEST(InspectCatalogue, TheBundledExampleShowsItsStaleCounts) {
    const fixture::Description d = bundled_catalogue();
    // No file is named on the command line: catalogue then reads TALIX.DRC from the folder it runs
    // in.
    harness::Result r = inspect({"catalogue"}, fixture::files(d));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "catalogue TALIX.DRC: 200 bytes, 5 records of 40 bytes, ndir 4\n"
              "  record  name      data file           records       nwrec   nflag  recount  found\n"
              "       2  \"ABC  %\"  \"ABC.DAT\"           1-6               8       0        3  yes\n"
              "       3  \"DEF  %\"  \"ABC.DAT\"           7-10              8       9        2  yes\n"
              "       4  \"GHI  %\"  \"GHI.DAT\"           1-3              64       0        1  yes\n"
              "       5  \"JKL  %\"  \"GHI.DAT\"           4-5              64       2        2  yes\n"
              "findings:\n"
              "  record 2: nflag is 0, but a recount gives 3: restore writes 3\n"
              "  record 3: nflag is 9, but a recount gives 2: restore writes 2\n"
              "  record 4: nflag is 0, but a recount gives 1: restore writes 1\n"
              "3 findings\n");
}

// A catalogue in a folder whose name has a letter beyond ASCII, given on the
// command line of a UTF-8 terminal: the folder the user named (on Windows
// its wide command line, whose letters the C runtime's arguments lose).
TEST(InspectCatalogue, APathGivenInTheUsersLetters) {
    Files in_folder = {{"Čas/", ""}};
    for (const auto& [name, bytes] : fixture::files(bundled_catalogue()))
        in_folder.emplace_back("Čas/" + name, bytes);
    // Calls the harness directly, because the inspect helper has no way to set the environment.
    harness::Result r = harness::run({.program = PROGRAM,
                                      .args = {"catalogue", "Čas/TALIX.DRC"},
                                      .files = in_folder,
                                      .env = {"LC_ALL=C.UTF-8"}});
    EXPECT_EQ(r.status, 1) << r.err;
    // The expected text is the report of the plain run with the path put in its heading. Only the
    // first TALIX.DRC is replaced, and 9 is its length. If the name were not there, replace would
    // throw and the test would fail.
    std::string expected = inspect({"catalogue"}, fixture::files(bundled_catalogue())).out;
    expected.replace(expected.find("TALIX.DRC"), 9, "Čas/TALIX.DRC");
    EXPECT_EQ(r.out, expected);
}

// Copied onto a disk that keeps the case it was given: the catalogue and its
// data files are the ones the programs open.
TEST(InspectCatalogue, FilesInAnotherCaseAreThoseProgramsOpen) {
    Files lower;
    for (auto [name, bytes] : fixture::files(bundled_catalogue())) {
        // tolower is undefined for negative values other than EOF, so each character goes through
        // unsigned char first.
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        lower.emplace_back(name, bytes);
    }
    harness::Result r = inspect({"catalogue"}, lower);
    EXPECT_EQ(r.status, 1);
    // The whole report must match that of the upper-case files, heading and data file names
    // included: the names shown are the ones asked for or stored in the catalogue, not the
    // spelling on the disk.
    EXPECT_EQ(r.out, inspect({"catalogue"}, fixture::files(bundled_catalogue())).out);
    // Guards the comparison above, which would also hold if both runs had failed in the same way.
    EXPECT_NE(r.out.find("3 findings\n"), std::string::npos) << r.out;
}

// One row of the catalogue table. The files are complete, catalogue and data files together,
// because the recount needs both.
struct CatalogueCase {
    const char* what;
    Files files;
    std::vector<Expected> findings;
    // Names of files the program may not write during the run. Empty for rows that do not test
    // this.
    std::vector<std::string> read_only = {};
    bool drive_letter = false;  // a name with a drive letter, refused where the system has none
};

// Takes the entry by value, so the change falls on a copy and the shared abc stays as it is for
// the other rows.
fixture::Entry with(fixture::Entry e, std::function<void(fixture::Entry&)> f) {
    f(e);
    return e;
}

Files sound_bundled() {
    fixture::Description d = bundled_catalogue();
    // The recounts that the bundled example's report shows for records 2 to 5. There must be as
    // many numbers here as the example has entries, since the loop below takes its limit from the
    // entries.
    const std::int16_t counts[] = {3, 2, 1, 2};
    for (std::size_t i = 0; i < d.entries.size(); ++i) d.entries[i].nflag = counts[i];
    return fixture::files(d);
}

// Shared by two rows, and defined ahead of catalogue_cases because the rows copy it while they are
// built.
const std::string missing =
    "the data file \"NONE.DAT\" does not exist: restore's open of the data file fails";

// As for pools, a row lists all its findings in order, so a changed range often needs a changed
// count: with baserec 4 and lastrec 4 the range is empty, and nflag has to be 0 to be sound.
// Limits follow from two bytes a word: nwrec 32766 makes 65532 bytes, just beyond 65530. With
// lastrec 5, the 24 bytes of ABC.DAT hold only 4 records of 6 bytes, so record 5 is the one that
// fails.
const std::vector<CatalogueCase> catalogue_cases = {
    {"the bundled example after restore", sound_bundled(), {}},
    {"no entries", catalogue(0, {}, {}), {}},
    {"records longer than 200 words",
     catalogue(1, {with(abc, [](auto& e) { e.nwrec = 300; })},
               {{"ABC.DAT", fixture::data_file(300, {-1, 0, -1, 0})}}),
     {}},
    {"records read by their first word alone",
     catalogue(1, {with(abc, [](auto& e) { e.nwrec = 5000; })},
               {{"ABC.DAT", fixture::data_file(5000, {-1, 0, -1, 0})}}),
     {}},
    {"an empty range", catalogue(1, {with(abc, [](auto& e) { e.baserec = 4, e.nflag = 0; })}), {}},
    {"shorter than the header",
     {{"TALIX.DRC", "0123456789"}},
     {{"header-short", 1,
       "the file holds 10 bytes, less than the 40-byte header: restore ends with an end-of-file error before "
       "its first question"}}},
    {"ndir negative",
     catalogue(-1, {abc}),
     {{"ndir-negative", 1, "ndir is -1: restore searches no entry"},
      {"beyond-ndir", 2, "record 2 lies behind record ndir + 1 = 0: restore never reads it"}}},
    {"ndir beyond the file",
     catalogue(3, {abc}),
     {{"ndir-beyond-file", 1,
       "ndir is 3, but the file's whole records end at record 2: a search that finds no entry before it "
       "reads "
       "record 3 and restore ends with an end-of-file error"}}},
    {"a part record at the end",
     [] {
         Files f = catalogue(1, {abc});
         // Element 0 is the catalogue. Header and one entry take 80 bytes, so these 12 begin a
         // third record that is not whole. The lambda is called on the spot to yield the row's
         // files.
         f[0].second += "abcdefghijkl";
         return f;
     }(),
     {{"partial-record", 3, "the file ends 12 bytes into record 3, which no read takes whole"}}},
    {"an entry behind ndir + 1",
     catalogue(1, {abc, with(abc, [](auto& e) { e.lfname = "DEF  %"; })}),
     {{"beyond-ndir", 3, "record 3 lies behind record ndir + 1 = 2: restore never reads it"}}},
    {"no mark",
     catalogue(1, {with(abc, [](auto& e) { e.lfname = "ABC  X"; })}),
     {{"no-mark", 2, "the name \"ABC  X\" has no \"%\" in the sixth place: no answer finds it"}}},
    {"a line end in the name",
     catalogue(1, {with(abc, [](auto& e) { e.lfname = "AB\rC %"; })}),
     {{"name-line-end", 2,
       "the name \"AB\\x0dC %\" holds a line end in its first five places: no typed answer holds it"}}},
    {"a name twice: the second entry's data file is never looked at",
     catalogue(2, {abc, with(abc, [](auto& e) { e.dfname = "NONE.DAT"; })}),
     {{"duplicate", 3, "the name \"ABC  %\" repeats record 2: restore always finds record 2"}}},
    {"a blank data file name",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = ""; })}),
     {{"data-file-blank", 2,
       "the data file name is blank: restore takes the next command-line argument for it, or asks for a "
       "name"}}},
    {"the catalogue as data file",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = "talix.drc"; })}),
     {{"data-file-is-catalogue", 2,
       "the data file \"talix.drc\" is the catalogue, which is connected already: restore's open of the data "
       "file fails"}}},
    {"a device as data file",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = "NUL"; })}),
     {{"data-file-device", 2,
       "the data file \"NUL\" names a device, which cannot be opened for direct access: restore's open of "
       "the "
       "data file fails"}}},
    {"a missing data file",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = "NONE.DAT"; })}),
     {{"data-file-missing", 2, missing}}},
    {"a missing data file of an empty range: it is opened all the same",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = "NONE.DAT", e.baserec = 4, e.nflag = 0; })}),
     {{"data-file-missing", 2, missing}}},
    {"a data file in another case: the file restore opens is the one recounted",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = "abc.dat", e.nflag = 0; })}),
     {{"stale-count", 2, "nflag is 0, but a recount gives 2: restore writes 2"}}},
    {"two data files in other cases",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = "abc.dat"; })}, {abc_dat, {"Abc.Dat", abc_dat.second}}),
     {{"data-file-name-refused", 2,
       "the data file \"abc.dat\" means no single file (invalid file name: several files differ from it "
       "only in case): restore's open of the data file fails"}}},
    {"a drive letter in the data file name",
     catalogue(1, {with(abc, [](auto& e) { e.dfname = "C:ABC.DAT"; })}),
     {{"data-file-name-refused", 2,
       "the data file \"C:ABC.DAT\" means no single file (invalid file name: this system has no drive "
       "letters): restore's open of the data file fails"}},
     {},
     true},
    {"nwrec 0",
     catalogue(1, {with(abc, [](auto& e) { e.nwrec = 0; })}),
     {{"nwrec-range", 2,
       "nwrec is 0: a record length of 0 bytes, outside 1 to 65530: restore's open of the data file fails"}}},
    {"nwrec beyond the longest record",
     catalogue(1, {with(abc, [](auto& e) { e.nwrec = 32766; })}),
     {{"nwrec-range", 2,
       "nwrec is 32766: a record length of 65532 bytes, outside 1 to 65530: restore's open of the data file "
       "fails"}}},
    {"records from 0",
     catalogue(1, {with(abc, [](auto& e) { e.baserec = -1, e.lastrec = 2; })}),
     {{"record-below-one", 2,
       "the records run from baserec + 1 = 0 to 2: restore's read of record 0 fails"}}},
    {"a short data file",
     catalogue(1, {with(abc, [](auto& e) { e.lastrec = 5; })}),
     {{"data-file-short", 2,
       "the data file \"ABC.DAT\" holds 24 bytes, 4 whole records of 6 bytes, but the records run to 5: "
       "restore's read of record 5 ends with an end-of-file error"}}},
    {"a stale count",
     catalogue(1, {with(abc, [](auto& e) { e.nflag = 0; })}),
     {{"stale-count", 2, "nflag is 0, but a recount gives 2: restore writes 2"}}},
    {"a stale count of an empty range",
     catalogue(1, {with(abc, [](auto& e) { e.baserec = 4, e.lastrec = 2, e.nflag = 1; })}),
     {{"stale-count", 2, "nflag is 1, but a recount gives 0: restore writes 0"}}},
    {"a read-only catalogue",
     catalogue(1, {abc}),
     {{"catalogue-read-only", 1,
       "the catalogue cannot be written: restore ends with a write error at its first recount"}},
     {"TALIX.DRC"}},
};

TEST(InspectCatalogue, EachFaultIsFoundAtItsRecord) {
    for (const CatalogueCase& c : catalogue_cases) {
        // Where drive letters are not refused, "C:ABC.DAT" would not give the expected message, so
        // the row is passed over.
        if (c.drive_letter && !harness::drives_refused()) continue;
        SCOPED_TRACE(c.what);
        expect_findings("catalogue", "TALIX.DRC", c.files, c.findings, "record",
                        json_shape::catalogue_report(), c.read_only);
    }
}

// Two entries, one sound and one whose name no answer finds. The second shows that its data file
// is not looked into: NONE.DAT is missing, yet "no-mark" is the only finding.
TEST(InspectCatalogue, JsonEntriesCarryTheFieldsAndTheRecount) {
    harness::Result r = inspect({"catalogue", "--json"}, catalogue(2, {abc, with(abc, [](auto& e) {
                                                                           e.lfname = "DEF  X";
                                                                           e.dfname = "NONE.DAT";
                                                                       })}));
    // The data file names keep their blanks up to 16 characters here, while the text table trims
    // them. An entry that cannot be found has a null recount, not 0, so that it is not mistaken
    // for a count.
    EXPECT_EQ(
        r.out,
        "{\"subcommand\":\"catalogue\",\"file\":\"TALIX.DRC\",\"bytes\":120,\"records\":3,\"ndir\":2,"
        "\"entries\":["
        "{\"record\":2,\"lfname\":\"ABC  %\",\"dfname\":\"ABC.DAT         \",\"baserec\":0,\"lastrec\":4,"
        "\"nwrec\":3,\"nflag\":2,\"recount\":2,\"found\":true},"
        "{\"record\":3,\"lfname\":\"DEF  X\",\"dfname\":\"NONE.DAT        \",\"baserec\":0,\"lastrec\":4,"
        "\"nwrec\":3,\"nflag\":2,\"recount\":null,\"found\":false}],"
        "\"findings\":[{\"code\":\"no-mark\",\"record\":3,\"message\":\"the name \\\"DEF  X\\\" has no "
        "\\\"%\\\" in the sixth place: no answer finds it\"}],\"findings_not_listed\":0}\n");
}

// The largest catalogue restore can search, its entries spread over 16 data
// files, every count right, is reported sound. What the report costs, and
// how often it reads the data files, the benchmark kit measures (bench/).
TEST(InspectCatalogue, TheLargestCatalogueIsSound) {
    constexpr int files = 16, records = 2048;
    std::vector<std::int16_t> words(records);
    // Flags the records at offsets 0, 3, 6 and so on; offset r is record r + 1.
    for (int r = 0; r < records; ++r) words[r] = r % 3 == 0 ? -1 : 0;
    Files data;
    for (int f = 0; f < files; ++f)
        data.push_back({"D" + std::to_string(f) + ".DAT", fixture::data_file(8, words)});
    std::vector<fixture::Entry> entries;
    // 32767 is the largest value ndir can take as a 16-bit signed number.
    for (int i = 0; i < 32767; ++i) {
        // Spreads the ranges over the file and keeps them inside it: base is at most 1947, so the
        // last record of a range is at most 2047 of 2048.
        const int base = (i * 7) % (records - 100);
        int count = 0;
        // Baserec is base, so the range covers records base + 1 to base + 100, which are the
        // offsets base to base + 99. The count comes to 34 when base is a multiple of 3 and to 33
        // otherwise.
        for (int r = base; r < base + 100; ++r) count += r % 3 == 0;
        char name[7];
        // Five digits, with leading zeros, and the "%" added below in the sixth place give each
        // entry a distinct name that an answer can find, such as "00007%" for i = 7.
        std::snprintf(name, sizeof name, "%05d", i);
        entries.push_back({std::string(name, 5) + "%", "D" + std::to_string(i % files) + ".DAT",
                           static_cast<std::int16_t>(base), static_cast<std::int16_t>(base + 100), 8,
                           static_cast<std::int16_t>(count)});
    }
    Files all = catalogue(32767, entries, data);
    harness::Result r = harness::run({.program = PROGRAM, .args = {"catalogue", "--json"}, .files = all});
    // On failure only 400 characters from the findings on are shown, because the list of 32767
    // entries stands before them.
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.find("\"findings\""), 400);
}

// ---------------------------------------------------------------- pages

const std::string small_pages = "Welcome.\r\nPress Enter to go on ? (any key)\r\nReady .\r\n" +
                                std::string(78, 'x') + " ?\r\n$$$ end of script\x1a";

TEST(InspectPages, ASoundPageFileIsShownAsThePresenterTakesIt) {
    harness::Result r = inspect({"pages"}, {{"d.dat", small_pages}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "page file d.dat: " + std::to_string(small_pages.size()) +
                         " bytes\n"
                         "    line  kind      shown\n"
                         "       1  plain     \"Welcome.\"\n"
                         "       2  pause 21  \"Press Enter to go on ?\"\n"
                         "       3  pause  6  \"Ready .\"\n"
                         "       4  pause 79  \"" +
                         std::string(78, 'x') +
                         " ?\"\n"
                         "       5  end\n"
                         "3 pauses, end line 5, 0 lines behind it\n"
                         "sound\n");
    // The same lines in JSON, where the plain line and the end line both carry an n of 0, and the
    // end line an empty text.
    harness::Result j = inspect({"pages", "--json"}, {{"d.dat", small_pages}});
    EXPECT_EQ(j.out,
              "{\"subcommand\":\"pages\",\"file\":\"d.dat\",\"bytes\":" + std::to_string(small_pages.size()) +
                  ",\"lines\":["
                  "{\"line\":1,\"kind\":\"plain\",\"n\":0,\"shown\":\"Welcome.\"},"
                  "{\"line\":2,\"kind\":\"pause\",\"n\":21,\"shown\":\"Press Enter to go on ?\"},"
                  "{\"line\":3,\"kind\":\"pause\",\"n\":6,\"shown\":\"Ready .\"},"
                  "{\"line\":4,\"kind\":\"pause\",\"n\":79,\"shown\":\"" +
                  std::string(78, 'x') +
                  " ?\"},"
                  "{\"line\":5,\"kind\":\"end\",\"n\":0,\"shown\":\"\"}],"
                  "\"pauses\":3,\"end_line\":5,\"lines_behind_end\":0,\"findings\":[],"
                  "\"findings_not_listed\":0}\n");
}

// One row of the page table. The bytes serve twice: for the expected findings, and for the
// comparison with demo further down.
struct PagesCase {
    const char* what;
    std::string bytes;
    std::vector<Expected> findings;
};

// Closes most of the page files below, so that a missing end line does not add its own finding. It
// is defined first because the rows are built from it.
const std::string end = "$$$\r\n";

// Columns count from 1, and a pause needs a blank at column N + 2. In "Price ?5" the marker is at
// 6, so column 8 is looked at and holds "5". With 29 letters, " .", 18 letters and " ?", the
// markers stand at 30 and 50, and their sum of 80 is past the limit of 79. The row with NUL bytes
// gives its length, 12, because a string built from the literal alone would end at the first NUL.
const std::vector<PagesCase> pages_cases = {
    {"the bundled page file", slurp(EXAMPLES "/d.dat"), {}},
    {"lines ended by LF alone, NUL bytes at the end", std::string("a\nb ?\n$$$\n\0\0", 12), {}},
    {"a line cut at 80 columns",
     std::string(79, 'a') + " xyz\r\n" + end,
     {{"cut", 1, "the line is 83 bytes long: bytes 81 to 83 are never read"}}},
    {"text after a carriage return",
     "abc\rdef\r\n" + end,
     {{"after-cr", 1, "3 bytes after a carriage return are never read"}}},
    {"a marker followed by text",
     "Price ?5\r\n" + end,
     {{"marker-no-pause", 1, "the marker \" ?\" at column 6 is followed by \"5\", not a blank: no pause"}}},
    {"two markers whose sum points at text",
     "Yes ? No .xyzwv\r\n" + end,
     {{"marker-no-pause", 1,
       "the markers \" ?\" at column 4 and \" .\" at column 9 add up to N = 13, and column 15 holds \"v\", "
       "not a blank: no pause"}}},
    {"two markers whose sum is beyond the line",
     std::string(29, 'x') + " ." + std::string(18, 'x') + " ?\r\n" + end,
     {{"marker-no-pause", 1,
       "the markers \" ?\" at column 50 and \" .\" at column 30 add up to N = 80, beyond 79: no pause"}}},
    {"a marker at column 78 before text in column 80",
     std::string(77, 'x') + " ?z\r\n" + end,
     {{"marker-no-pause", 1, "the marker \" ?\" at column 78 is followed by \"z\", not a blank: no pause"},
      {"column-80", 1, "column 80 holds \"z\": a plain line shows columns 1 to 79 only"}}},
    {"column 80 of a plain line",
     std::string(79, 'a') + "b\r\n" + end,
     {{"column-80", 1, "column 80 holds \"b\": a plain line shows columns 1 to 79 only"}}},
    {"text behind the end line",
     end + "more\r\n\r\n",
     {{"behind-end", 2, "2 lines behind the end line are never read"}}},
    {"no end line",
     "abc\r\n",
     {{"no-end", 2,
       "no line begins with \"$$$\": the presenter reads past the last line and ends with an end-of-file "
       "error"}}},
    // A last line without a line end, longer than a record holds: its NUL
    // bytes are content when a byte follows them, padding when none does.
    {"NUL bytes before a last byte far beyond a record",
     "X" + std::string(70000, '\0') + "Y",
     {{"cut", 1, "the line is 70002 bytes long: bytes 81 to 70002 are never read"},
      {"column-80", 1, "column 80 holds \"\\x00\": a plain line shows columns 1 to 79 only"},
      {"no-end", 2,
       "no line begins with \"$$$\": the presenter reads past the last line and ends with an end-of-file "
       "error"}}},
    {"NUL bytes far beyond a record at the end of the file",
     "X" + std::string(70000, '\0'),
     {{"no-end", 2,
       "no line begins with \"$$$\": the presenter reads past the last line and ends with an end-of-file "
       "error"}}},
    {"an empty file",
     "",
     {{"no-end", 1,
       "no line begins with \"$$$\": the presenter reads past the last line and ends with an end-of-file "
       "error"}}},
};

TEST(InspectPages, EachFindingIsFoundAtItsLine) {
    for (const PagesCase& c : pages_cases) {
        SCOPED_TRACE(c.what);
        expect_findings("pages", "d.dat", {{"d.dat", c.bytes}}, c.findings, "line",
                        json_shape::pages_report());
    }
}

// ---------------------------------------------------------------- the report against demo

// Takes `text` out of what demo wrote, from `at` on: only blanks and line
// ends may come before it.
bool take(const std::string& out, std::size_t& at, const std::string& text) {
    // Finds the text first, then looks for anything other than blanks and line ends ahead of it.
    // In "  x abc", taking "abc" fails because "x" comes earlier. An empty text is found at once
    // and moves nothing, so an empty line needs no trace in demo's output.
    const std::size_t found = out.find(text, at);
    if (found == std::string::npos || out.find_first_not_of(" \r\n", at) < found) return false;
    // Moves past the text only on success, so that the next call goes on from there and the order
    // of the texts is checked too.
    at = found + text.size();
    return true;
}

// Each line of a page file as the presenter's rule takes it, worked out with
// plain searches of the line: what the report and demo must both show.
struct RuleLine {
    std::string kind;
    // The sum of the marker columns, kept for a plain line too: "Price ?5" is no pause, yet its n
    // is 6.
    std::int32_t n;
    std::string shown;  // trailing blanks aside
};

std::string without_trailing_blanks(std::string s) {
    // For a string of blanks only, or an empty one, the search gives npos, and npos + 1 wraps to
    // 0: the whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Closing 0x1A and NUL bytes are dropped before the split, so a file made of them alone has no
// lines. The bytes are taken by value because they are shortened here.
std::vector<RuleLine> by_the_rule(std::string bytes) {
    constexpr std::size_t width = 80;
    while (!bytes.empty() && (bytes.back() == '\x1a' || bytes.back() == '\0')) bytes.pop_back();
    std::vector<RuleLine> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        // A last line without a line end runs to the end of the bytes. A file that does end in LF
        // gets no extra empty line, since at then equals the size and the loop stops.
        const std::size_t lf = std::min(bytes.find('\n', at), bytes.size());
        std::string line = bytes.substr(at, lf - at);
        at = lf + 1;
        // Drops the carriage return of a CR LF and, just as well, any text after a CR inside the
        // line. Without a CR, npos keeps the line whole.
        line = line.substr(0, line.find('\r'));
        // Cuts or pads to 80 columns, after the CR has gone. The padding matters for the pause
        // rule: a marker at the end of a short line is followed by a blank and so pauses.
        line.resize(width, ' ');
        if (line.starts_with("$$$")) {
            lines.push_back({"end", 0, ""});
            break;
        }
        // Gives the column of the marker's blank, counted from 1, or 0 when there is none, so that
        // a missing marker adds nothing to the sum.
        const auto column = [&](const char* marker) {
            const std::size_t p = line.find(marker);
            return p == std::string::npos ? 0 : static_cast<std::int32_t>(p) + 1;
        };
        // The two columns are added, not compared: in "Yes ? No .xyzwv" they are 4 and 9, N is 13,
        // and column 15 decides.
        const std::int32_t n = column(" ?") + column(" .");
        // Column N + 2 must be blank; for N = 79 it lies beyond the line and counts as blank.
        const bool pause = n >= 1 && n <= 79 && (n == 79 || line[static_cast<std::size_t>(n) + 1] == ' ');
        // For a single marker, N + 1 columns reach just through its second character: N = 21 shows
        // 22. A plain line shows 79, which is why text in column 80 is lost.
        const std::size_t shown = pause ? static_cast<std::size_t>(n) + 1 : width - 1;
        lines.push_back({pause ? "pause" : "plain", n, without_trailing_blanks(line.substr(0, shown))});
    }
    return lines;
}

// The report reads the text lines itself; demo reads them through the layer.
// Both must show the lines as the rule takes them: the report each line's
// kind, N and text, demo its banner, the lines' texts in their order, and its
// stop message when there is an end line, with nothing but blanks and line
// ends around them.
TEST(InspectPages, ShowsTheLinesDemoShows) {
    // Reuses the rows of the findings table, so a new row there must also be a file that demo can
    // be run on.
    for (const PagesCase& c : pages_cases) {
        SCOPED_TRACE(c.what);
        const Files files = {{"d.dat", c.bytes}};
        const std::vector<RuleLine> lines = by_the_rule(c.bytes);
        const bool ends = !lines.empty() && lines.back().kind == "end";

        nlohmann::json report;
        std::string error;
        ASSERT_TRUE(json_shape::parse(inspect({"pages", "--json"}, files).out, report, error)) << error;
        // Stops before the loop, which reads the report's lines by the indexes of the expected
        // ones.
        ASSERT_EQ(report.at("lines").size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const nlohmann::json& line = report.at("lines")[i];
            EXPECT_EQ(line.at("kind"), lines[i].kind) << "line " << i + 1;
            EXPECT_EQ(line.at("n"), lines[i].n) << "line " << i + 1;
            EXPECT_EQ(without_trailing_blanks(line.at("shown")), lines[i].shown) << "line " << i + 1;
        }

        // One line end for each pause, which demo reads as the user's answer. The number comes
        // from by_the_rule, not from the report, so the two programs are each held to the same
        // third source.
        std::string answers;
        for (const RuleLine& line : lines)
            if (line.kind == "pause") answers += "\r\n";
        const harness::Result demo = harness::run({.program = DEMO, .files = files, .input = answers});
        // Without an end line, the presenter reads past the last line and ends with an error,
        // hence status 1.
        EXPECT_EQ(demo.status, ends ? 0 : 1) << demo.err;
        std::size_t at = 0;
        ASSERT_TRUE(take(demo.out, at, "This is a demo version of an expert system TALIX"));
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_TRUE(take(demo.out, at, lines[i].shown))
                << "line " << i + 1 << " \"" << lines[i].shown << "\" in " << harness::visible(demo.out);
        if (ends) {
            ASSERT_TRUE(take(demo.out, at, "Kraj demo programa."));
        }
        // Whatever is left after the last text may only be blanks and line ends, so a line that
        // demo shows beyond the expected ones fails here.
        EXPECT_EQ(demo.out.find_first_not_of(" \r\n", at), std::string::npos) << harness::visible(demo.out);
    }
}

// ---------------------------------------------------------------- letters

// File bytes of code page 852 shown with the setting, with --codepage (which
// wins over it), on a UTF-8 and on a Latin-2 terminal, and without a code
// page: then a byte above 127 is \xNN in text and JSON alike, never a letter.
// JSON is read by the strict parser, so its strings are sound UTF-8.
TEST(InspectLetters, FileBytesAreCodePageLettersOrNoLetters) {
    const Files page = {{"d.dat", " Dobro do\xE7li. \xAC\x86\r\n$$$\r\n"}};
    // The literals are split behind \xAC because a hex escape takes in all the hex digits that
    // follow, and the "A" of "AS" would be one. The second entry's data file is absent from this
    // set, which gives the finding that some rows look for.
    const Files drc = catalogue(2, {{"\xAC"
                                     "AS  %",
                                     "ABC.DAT", 0, 1, 3, 1},
                                    {"MISS %",
                                     "\xAC"
                                     "AS.DAT",
                                     0, 1, 3, 0}});
    // The data file as the file system spells its name, in UTF-8.
    Files drc_and_data = drc;
    // The same catalogue with that file present. Its name here is UTF-8 while the entry stores a
    // code page 852 byte, so the file is found only if the name is converted.
    drc_and_data.emplace_back("ČAS.DAT", abc_dat.second);
    const std::string utf8 = "LC_ALL=C.UTF-8", cp852 = "TALIX_CODEPAGE=852";
    const std::string latin2 = "LANG=hr_HR.ISO-8859-2";  // not installed here: its name gives the set
    const std::string missing_852 =
        "the data file \"ČAS.DAT\" does not exist: restore's open of the data file fails";
    struct Run {
        const char* what;
        std::vector<std::string> args;
        // A reference to one of the file sets above, which outlive the rows.
        const Files& files;
        std::vector<std::string> env;
        std::string text_line;                                  // a line of the text report
        std::vector<std::pair<std::string, std::string>> json;  // pointer, string there
        // The terminal's set from the locale: the Windows build writes UTF-8 to a pipe.
        bool from_locale = false;
    };
    const std::vector<Run> runs = {
        {"pages without a code page",
         {"pages"},
         page,
         {utf8, "TALIX_CODEPAGE="},
         "       1  plain     \" Dobro do\\xe7li. \\xac\\x86\"",
         {{"/lines/0/shown", " Dobro do\\xe7li. \\xac\\x86"}}},
        {"pages with the setting",
         {"pages"},
         page,
         {utf8, cp852},
         "       1  plain     \" Dobro došli. Čć\"",
         {{"/lines/0/shown", " Dobro došli. Čć"}}},
        {"--codepage wins",
         {"pages", "--codepage", "852"},
         page,
         {utf8, "TALIX_CODEPAGE=1250"},
         "       1  plain     \" Dobro došli. Čć\"",
         {{"/lines/0/shown", " Dobro došli. Čć"}}},
        {"--codepage on a Latin-2 terminal",
         {"pages", "--codepage=852"},
         page,
         {latin2},
         "       1  plain     \" Dobro do\xB9li. \xC8\xE6\"",
         {{"/lines/0/shown", " Dobro došli. Čć"}},
         true},
        {"catalogue without a code page",
         {"catalogue"},
         drc,
         {utf8},
         "       2  \"\\xacAS  %\"  \"ABC.DAT\"           1-1               3       1        1  yes",
         {{"/entries/0/lfname", "\\xacAS  %"},
          {"/findings/0/message",
           "the data file \"\\xacAS.DAT\" does not exist: restore's open of the data file fails"}}},
        {"catalogue with the setting, its columns in line",
         {"catalogue"},
         drc,
         {utf8, cp852},
         "       2  \"ČAS  %\"  \"ABC.DAT\"           1-1               3       1        1  yes",
         {{"/entries/0/lfname", "ČAS  %"},
          {"/entries/1/dfname", "ČAS.DAT         "},
          {"/findings/0/message", missing_852}}},
        // The code page's name of the data file is the file the system shows.
        {"catalogue with the setting finds its data file",
         {"catalogue"},
         drc_and_data,
         {utf8, cp852},
         "       3  \"MISS %\"  \"ČAS.DAT\"           1-1               3       0        1  yes",
         {}},
    };
    const bool latin2_known = harness::system_has_character_set("ISO-8859-2");
    for (const Run& r : runs) {
        if (!harness::files_apart(r.files) || (r.from_locale && harness::windows_programs())) continue;
        if (r.from_locale && !latin2_known) continue;  // reported as skipped at the end
        harness::Result text =
            harness::run({.program = PROGRAM, .args = r.args, .files = r.files, .env = r.env});
        // The line ends put round both strings make the search match a whole line, the first of
        // the report included, and not a part of a longer one.
        EXPECT_NE(("\n" + text.out).find("\n" + r.text_line + "\n"), std::string::npos)
            << r.what << ":\n"
            << harness::visible(r.text_line) << "\nnot in\n"
            << harness::visible(text.out);
        std::vector<std::string> args = r.args;
        args.push_back("--json");
        harness::Result json =
            harness::run({.program = PROGRAM, .args = args, .files = r.files, .env = r.env});
        EXPECT_EQ(json.status, text.status) << r.what;
        nlohmann::json v;
        std::string error;
        ASSERT_TRUE(json_shape::parse(json.out, v, error)) << r.what << ": " << error << "\n" << json.out;
        // Looks up each string by its path in the parsed report, so these are the characters after
        // the JSON escapes have been resolved. A path that is not there throws and fails the test.
        for (const auto& [pointer, value] : r.json)
            EXPECT_EQ(v.at(nlohmann::json::json_pointer(pointer)), value) << r.what << " " << pointer;
    }
    // Stands behind the loop because GTEST_SKIP returns from the test: the other rows have all run
    // by then, and the one left out is still reported.
    if (!latin2_known) GTEST_SKIP() << "the system's converter has no ISO-8859-2: the Latin-2 terminal's run";
}

TEST(InspectLetters, UnconvertibleCodePageIsAUsageError) {
    // Each row gives the arguments, one environment setting and the part of the message that names
    // the refused value and where it came from. The last row gives an option without its value,
    // which has a message of its own.
    for (const auto& [args, env, err] :
         std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
             {{"pages", "--codepage", "853"}, "LC_ALL=C.UTF-8", "--codepage 853"},
             {{"pages"}, "TALIX_CODEPAGE=UTF-8", "TALIX_CODEPAGE=UTF-8"},
             {{"pages", "--codepage"}, "LC_ALL=C.UTF-8", ""}}) {
        harness::Result r =
            harness::run({.program = PROGRAM, .args = args, .files = {{"d.dat", "$$$\r\n"}}, .env = {env}});
        EXPECT_EQ(r.status, 2) << err;
        EXPECT_EQ(r.out, "");
        // Only the missing value is answered with the hint to --help; a code page that cannot be
        // converted is named without it.
        const std::string want =
            err.empty() ? "talix-inspect: --codepage: no code page given\nTry 'talix-inspect --help'.\n"
                        : "talix-inspect: " + err + ": not a code page this system converts\n";
        EXPECT_EQ(r.err, want);
    }
}

// ---------------------------------------------------------------- the reader of the reports

TEST(InspectJson, TheReportsAreReadStrictly) {
    const std::vector<std::pair<std::string, bool>> texts = {
        {"{\"a\":[1,-2,null,true,\"x\\u0041\"]}\n", true},
        {"{\"a\":01}", false},
        {"{\"a\":\"\\u00zz\"}", false},
        {"{\"a\":\"\\ud800\"}", false},
        {"{\"a\":\"\\x41\"}", false},
        {"{\"a\":1,\"a\":2}", false},
        {"{\"a\":{\"b\":1},\"b\":2}", true},
        {"{\"a\":\"\xc3\xa9\"}", false},
        {"{\"a\":1} x", false},
    };
    for (const auto& [text, sound] : texts) {
        nlohmann::json v;
        std::string error;
        EXPECT_EQ(json_shape::parse(text, v, error), sound) << text << ": " << error;
    }
}

TEST(InspectJson, TheShapeCheckerNamesWhereAReportDiffers) {
    using namespace json_shape;
    // The smallest shape with a nullable value, a list and a nested object, so that the paths in
    // the rows below cover each of them.
    const Shape shape = object({{"n", or_null(integer())}, {"list", array(object({{"s", text()}}))}});
    // An empty second string means that the report fits. Otherwise it is a path from the root,
    // "$", with list positions counted from 0, and the reason. Missing keys and undocumented ones
    // are both differences, so the shapes must follow the reports exactly.
    const std::vector<std::pair<std::string, std::string>> reports = {
        {R"({"n":null,"list":[{"s":"x"}]})", ""},
        {R"({"n":1.5,"list":[]})", "$.n: not integer"},
        {R"({"n":1})", "$: no key list"},
        {R"({"n":1,"list":[],"extra":0})", "$: key not documented: extra"},
        {R"({"n":1,"list":[{"s":"x"},{"s":null}]})", "$.list[1].s: null"},
    };
    for (const auto& [report, difference] : reports) {
        nlohmann::json v;
        std::string error;
        // These texts must get through the parser, which is tested above; only their shape is
        // wrong.
        ASSERT_TRUE(parse(report, v, error)) << report << ": " << error;
        EXPECT_EQ(check(v, shape), difference) << report;
    }
}

// ---------------------------------------------------------------- command line

TEST(InspectCommandLine, UsageErrorsAndUnreadableFilesGive2) {
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string try_help = "\nTry 'talix-inspect --help'.\n";
    // A mistake in the command itself ends with the hint to --help, while a file that cannot be
    // read gives the system's reason alone. Pool needs a file name, whereas catalogue falls back
    // on TALIX.DRC, so its row without a name fails at reading.
    const std::vector<Row> rows = {
        {{}, "talix-inspect: no subcommand given" + try_help},
        {{"frob"}, "talix-inspect: unknown subcommand frob" + try_help},
        {{"pool"}, "talix-inspect: pool: no file given" + try_help},
        {{"pages", "a", "b"}, "talix-inspect: more than one file given" + try_help},
        {{"pages", "--xml"}, "talix-inspect: unknown option --xml" + try_help},
        {{"pool", "NOPE"}, "talix-inspect: cannot read NOPE: No such file or directory\n"},
        {{"catalogue"}, "talix-inspect: cannot read TALIX.DRC: No such file or directory\n"},
        {{"pages", "."}, "talix-inspect: cannot read .: is a directory\n"},
    };
    for (const Row& row : rows) {
        harness::Result r = inspect(row.args, {});
        EXPECT_EQ(r.status, 2);
        // Nothing goes to standard output on an error, so a caller that reads a report from there
        // never gets half of one.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, row.err);
    }
}

// Compares only the usage line in full, which shows where the file may be left out: FILE stands
// without brackets for pool alone.
TEST(InspectCommandLine, HelpOnEachSubcommand) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--help"}, "usage: talix-inspect SUBCOMMAND [--json] [--codepage N] [FILE]\n"},
        {{"pool", "--help"}, "usage: talix-inspect pool [--json] [--codepage N] FILE\n"},
        {{"catalogue", "--help"}, "usage: talix-inspect catalogue [--json] [--codepage N] [FILE]\n"},
        {{"pages", "--help"}, "usage: talix-inspect pages [--json] [--codepage N] [FILE]\n"},
    };
    for (const auto& [args, first_line] : rows) {
        harness::Result r = inspect(args, {});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.substr(0, first_line.size()), first_line);
        // Every line fits an 80-column terminal.
        for (std::size_t from = 0, to; (to = r.out.find('\n', from)) != std::string::npos; from = to + 1)
            EXPECT_LE(to - from, 80u) << r.out.substr(from, to - from);
    }
}

}  // namespace
