// The users' letters: code page tables from the system, the terminal's set,
// UTF-8 read character by character, and the console converting at its edge
// (records in code-page bytes, the terminal's bytes outside, files never).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "io/detail/platform.hpp"
#include "system_sets.hpp"
#include <talix/io/code_page.hpp>

namespace io = talix::io;

namespace io_test {
namespace {

using io::Unit;

#if defined(_WIN32)
constexpr bool on_windows = true;
#else
constexpr bool on_windows = false;
#endif

// The value's own length is the width, so a whole record, its carriage control character included,
// goes through one field and nothing is padded on output.
constexpr auto line = io::layout(io::chars());
constexpr auto question = io::layout(io::chars(), io::no_advance);

// ---------------------------------------------------------------- tables

TEST(CodePages, TablesComeFromTheSystem) {
    struct Case {
        const char* name;
        unsigned char byte;
        char32_t character;
        bool posix_only = false;
        bool from_system = false;  // none built in
    } const cases[] = {
        {"852", 0xAC, U'Č'},
        {"852", 0xE7, U'š'},
        {"852", 0xD0, U'đ'},
        {"852", 0x41, U'A'},
        {"437", 0x81, U'ü'},
        {"866", 0x80, U'А'},
        {"1251", 0xC0, U'А'},
        {"1250", 0x8A, U'Š'},
        {"1250", 0x81, io::no_character, true},
        // The 7-bit Yugoslav set keeps the letters but not the brackets.
        {"ISO646-YU", 0x5E, U'Č', true, true},
        {"ISO646-YU", 0x41, U'A', true, true},
    };
    SystemSets system;
    for (const Case& c : cases) {
        if (c.posix_only && on_windows) continue;
        if (c.from_system && !system.has(c.name)) continue;
        io::CodePage page;
        ASSERT_TRUE(io::find_code_page(c.name, page)) << c.name;
        EXPECT_EQ(page.characters[c.byte], c.character) << c.name << " byte " << int{c.byte};
    }
    SKIP_IF_MISSING(system);
}

TEST(CodePages, NamesRefused) {
    struct Case {
        const char* name;
        bool on_posix, on_windows;
        bool from_system = false;  // none built in
    } const cases[] = {
        {"853", false, false},             // no such page
        {"", false, false},                //
        {"CP852x", false, false},          //
        {"UTF-8", false, false},           // several bytes a character
        {"EBCDIC-CP-YU", false, false},    // its letters are not where ASCII has them
        {"ISO646-YU", true, false, true},  // a name of Linux's own
        {"CP852", true, true},             // "CP" and the number
        {"852 ", false, false},            // a blank, which a converter would skip
        {"//TRANSLIT", false, false},      // a converter's option: the current set
        {"37", false, false},              // EBCDIC
        {"1252", true, true},
    };
    SystemSets system;
    for (const Case& c : cases) {
        if (c.from_system && !on_windows && !system.has(c.name)) continue;
        io::CodePage page;
        EXPECT_EQ(io::find_code_page(c.name, page), on_windows ? c.on_windows : c.on_posix) << c.name;
    }
    SKIP_IF_MISSING(system);
}

class TerminalSets : public ::testing::Test {
   protected:
    // find() replaces a call in the global table of system calls. Without this reset the
    // replacement would stay in force for the tests that run afterwards.
    void TearDown() override { io::platform::os = io::platform::system_calls; }
    // Static because the lambda in find() captures nothing and can reach only a name with static
    // storage. It holds the pointer, not a copy, so the text must outlive the lookup; the tests
    // pass literals.
    static const char* name;
    bool find(const char* set, io::TerminalSet& t) {
        name = set;
        // The name has to be in place before the lookup, which asks the replaced call for the
        // terminal's character set instead of the system.
        io::platform::os.terminal_character_set = [] { return name; };
        return io::find_terminal_set(t);
    }
};
const char* TerminalSets::name = nullptr;

TEST_F(TerminalSets, Utf8OneByteOrRefused) {
    struct Case {
        const char* name;
        bool found;
        bool utf8;
        bool posix_only;
    } const cases[] = {
        {"UTF-8", true, true, false},
        {"utf8", true, true, false},
        {"1250", true, false, false},
        {"ANSI_X3.4-1968", true, true, true},  // a C locale: plain ASCII counts as UTF-8
        {"ISO-8859-2", true, false, true},
        {"EUC-JP", false, false, true},
        {"37", false, false, false},  // EBCDIC: the programs' messages would not be legible
        {"EBCDIC-US", false, false, false},
        {"//TRANSLIT", false, false, false},
    };
    SystemSets system;
    for (const Case& c : cases) {
        if (c.posix_only && on_windows) continue;
        if (c.name == std::string("ISO-8859-2") && !system.has(c.name)) continue;
        io::TerminalSet t;
        ASSERT_EQ(find(c.name, t), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(t.utf8, c.utf8) << c.name;
        }
    }
    SKIP_IF_MISSING(system);
}

TEST_F(TerminalSets, CharactersWrittenInTheSet) {
    io::TerminalSet utf8, single;
    ASSERT_TRUE(find("UTF-8", utf8));
    // Both names mean the same one-byte set, each spelled as its system knows it, so the rows
    // below can expect the same bytes everywhere.
    ASSERT_TRUE(find(on_windows ? "1250" : "CP1250", single));
    struct Case {
        const io::TerminalSet& set;
        char32_t c;
        // The expected bytes; empty means that the character cannot be written in the set. Č is
        // U+010C: its upper bits give C4 and its lower six give 8C, hence two bytes in UTF-8, but
        // the single byte C8 in 1250. A surrogate has no UTF-8 form at all.
        std::string bytes;
    } const cases[] = {
        {utf8, U'A', "A"},
        {utf8, U'Č', "\xC4\x8C"},
        {utf8, U'€', "\xE2\x82\xAC"},
        {utf8, U'😀', "\xF0\x9F\x98\x80"},
        {utf8, 0xD800, ""},
        {utf8, io::no_character, ""},
        {single, U'Č', "\xC8"},
        {single, U'Ж', ""},
    };
    for (const Case& c : cases) {
        char out[io::max_character_bytes];
        // The buffer is not terminated, so the returned count alone says how much of it is valid.
        // A count of 0 makes the empty string that the unwritable rows expect.
        int n = io::terminal_bytes(c.set, c.c, out);
        EXPECT_EQ(visible(std::string(out, static_cast<std::size_t>(n))), visible(c.bytes))
            << static_cast<std::uint32_t>(c.c);
    }
}

// Each malformed part is one character, no_character; a sequence cut short
// at the end of the bytes has length 0.
TEST(Utf8, FirstCharacter) {
    struct Case {
        std::string bytes;
        char32_t character;
        // How many bytes the caller should step over. For E2 82 followed by A it is 2: the broken
        // start is consumed as one character and the A remains to be decoded next. For C0 80 it is
        // 1, so the 80 is left to be judged by itself. Length 0 consumes nothing and asks for more
        // bytes.
        int length;
    } const cases[] = {
        {"A", U'A', 1},
        {"\xC4\x8C", U'Č', 2},
        {"\xE2\x82\xAC", U'€', 3},
        {"\xF0\x9F\x98\x80", U'😀', 4},
        {"\xC4", io::no_character, 0},      // split: the rest comes with the next read
        {"\xE2\x82", io::no_character, 0},  //
        {"\xC4"
         "A",
         io::no_character, 1},  // a lead byte without its continuation
        {"\xE2\x82"
         "A",
         io::no_character, 2},                      //
        {"\x80", io::no_character, 1},              // a continuation byte alone
        {"\xC0\x80", io::no_character, 1},          // overlong
        {"\xED\xA0\x80", io::no_character, 1},      // a surrogate
        {"\xF4\x90\x80\x80", io::no_character, 1},  // beyond U+10FFFF
        {"\xFF", io::no_character, 1},
    };
    // Left as constructed, without a lookup: the test relies on a new TerminalSet standing for
    // UTF-8.
    io::TerminalSet utf8;
    for (const Case& c : cases) {
        io::Decoded d = io::first_character(utf8, c.bytes);
        EXPECT_EQ(d.character, c.character) << visible(c.bytes);
        EXPECT_EQ(d.length, c.length) << visible(c.bytes);
    }
}

// ---------------------------------------------------------------- the console's edge

using ConsoleEdge = Layer;

// The leading blank is the carriage control and is not shown. The remaining 18 bytes are 18
// characters, six of them letters outside ASCII.
const std::string_view croatian = " Dobro do\xE7li. \xAC\x86\xA7\xE7\xD0";  // in code page 852
// What the record above must become: 18 characters in 24 bytes, since each of the six letters
// takes two. Any count made in terminal bytes would therefore show as a wrong column.
const std::string croatian_utf8 = "Dobro došli. Čćžšđ";

TEST_F(ConsoleEdge, RecordsInCodePageBytesWrittenInTerminalSet) {
    for (bool terminal : {true, false}) {
        start_with_code_page("852", "UTF-8", "", terminal);
        io::write(io::console_out, line, croatian);
        // Columns count code-page characters: 20 columns, then the field.
        io::write(io::console_out, io::layout(io::chars(20), io::chars(1)), croatian.substr(0, 10), "\xAC");
        io::write(io::console_out, line, "0\xA7");
        EXPECT_EQ(visible(end()), visible(croatian_utf8 + "\r\n" + std::string(10, ' ') +
                                          "Dobro do\xC5\xA1\xC4\x8C\r\n\r\n\xC5\xBE\r\n"))
            << (terminal ? "terminal" : "pipes");
    }
}

TEST_F(ConsoleEdge, BytesWithoutACharacterInTheTerminalsSet) {
    struct Case {
        const char* page;
        const char* terminal;
        std::string record, out;
        bool posix_only = true;
    } const cases[] = {
        // A position the code page leaves undefined: the locale's replacement.
        {"1250", "UTF-8", " a\x81", "a\xEF\xBF\xBD"},
        {"1250", "ISO-8859-2", " a\x81", "a?"},
        {"852", "ISO-8859-2", " \xAC\xB0", "\xC8?"},  // Č is there, ░ is not
        {"ISO646-YU", "UTF-8", " ^[\\", "ČŠĐ"},
        {"852", "UTF-8", std::string(" \x01\x7F\t\f", 5), std::string("\x01\x7F\t\f", 4), false},
        // A page loaded from the system, whose table gives DEL the character of Ctrl-Z.
        {"856", "UTF-8", std::string(" \x01\x7F\t\f", 5), std::string("\x01\x7F\t\f", 4)},
    };
    SystemSets system;
    for (const Case& c : cases) {
        if (c.posix_only && on_windows) continue;
        if (c.posix_only && (!system.has_page(c.page) || !system.has(c.terminal))) continue;
        start_with_code_page(c.page, c.terminal);
        io::write(io::console_out, line, c.record);
        EXPECT_EQ(visible(end()), visible(c.out + "\r\n")) << c.page << " to " << c.terminal;
    }
    SKIP_IF_MISSING(system);
}

// Zero or a negative n gives an empty string.
std::string repeated(std::string_view s, int n) {
    std::string r;
    while (n-- > 0) r += s;
    return r;
}

// Plain bytes pass in blocks of 16, four blocks tested at once, a block of
// a few letters has its plain bytes copied between them, one of more is
// looked up byte by byte: runs and letters on each side of those edges, and
// a page that moves ASCII's signs, whose plain blocks must be converted too.
TEST_F(ConsoleEdge, PlainRunsAndLettersAcrossBlocks) {
    auto a = [](std::size_t n) { return std::string(n, 'a'); };
    const std::string b32(32, 'b'), c = "\xAC", c_utf8 = "\xC4\x8C";  // Č
    struct Case {
        const char* page;
        std::string record, out;
        bool posix_only = false;
    } const cases[] = {
        {"852", " " + a(64) + b32, a(64) + b32},
        {"852", " " + a(16) + c + b32, a(16) + c_utf8 + b32},
        {"852", " " + a(15) + c + b32, a(15) + c_utf8 + b32},
        {"852", " " + a(63) + c + b32, a(63) + c_utf8 + b32},
        {"852", " " + a(64) + c + b32, a(64) + c_utf8 + b32},
        {"852", " " + repeated("a" + c, 4) + a(8) + b32, repeated("a" + c_utf8, 4) + a(8) + b32},
        {"852", " " + repeated("a" + c, 5) + a(6) + b32, repeated("a" + c_utf8, 5) + a(6) + b32},
        {"852", " " + repeated("\x9F\xE7\xA7", 33), repeated("\xC4\x8D\xC5\xA1\xC5\xBE", 33)},  // čšž
        {"852", " " + a(15) + "\x7F\x01" + a(15) + "\xE7" + b32,
         a(15) + "\x7F\x01" + a(15) + "\xC5\xA1" + b32},
        {"ISO646-YU", " " + std::string(80, '^'), repeated(c_utf8, 80), true},
    };
    SystemSets system;
    for (const Case& k : cases) {
        if (k.posix_only && (on_windows || !system.has_page(k.page))) continue;
        start_with_code_page(k.page, "UTF-8");
        io::write(io::console_out, line, k.record);
        EXPECT_EQ(visible(end()), visible(k.out + "\r\n")) << k.page << " " << visible(k.record);
    }
    SKIP_IF_MISSING(system);
}

io::platform::Calls counted_calls;
std::vector<std::string> output_writes;
long recorded_write(int fd, const void* buf, std::size_t n) {
    long w = counted_calls.write(fd, buf, n);
    if (fd == io::platform::standard_output && w > 0)
        output_writes.emplace_back(static_cast<const char*>(buf), static_cast<std::size_t>(w));
    return w;
}

// Redirected output goes out a whole buffer a write, as with no code page:
// the full buffer, whose last byte is a letter, then the rest at the end.
TEST_F(ConsoleEdge, AWholeBufferIsOneWrite) {
    start_with_code_page("852", "UTF-8");
    counted_calls = io::platform::os;
    io::platform::os.write = recorded_write;
    output_writes.clear();
    // 124 bytes, then 1985 records of a line end and 130 bytes: 262144.
    std::string first_write;
    for (int r = 0; r < 1986; ++r) {
        const std::size_t kept = r == 0 ? 124 : 130;
        io::write(io::console_out, line, " " + std::string(kept - 1, 'a') + "\xAC");
        first_write += (r == 0 ? "" : "\r\n") + std::string(kept - 1, 'a') + "\xC4\x8C";
    }
    io::write(io::console_out, line, " z");
    end();
    ASSERT_EQ(output_writes.size(), 2u);
    EXPECT_EQ(output_writes[0].size(), 262144u + 1986u);
    EXPECT_TRUE(output_writes[0] == first_write);
    EXPECT_EQ(visible(output_writes[1]), visible("\r\nz\r\n"));
}

// The test console's reads, one byte each: every character is split.
io::platform::Calls whole_reads;
// Forwards to the saved calls and not to the current table, where this function itself is
// installed and would call itself. A request for 0 bytes stays 0 and is not raised to 1, which
// would overrun an empty buffer.
long one_byte_read(int fd, void* buf, std::size_t n) { return whole_reads.read(fd, buf, n < 1 ? n : 1); }

TEST_F(ConsoleEdge, TypedCharactersBecomeOneByteEach) {
    struct Case {
        // The bytes as the terminal sends them. The three bytes of € become a single ?, as one
        // character that the page lacks, while FF 80 becomes two, as two malformed bytes.
        std::string typed;
        std::string record;  // the first 140 columns; "EOF" for the end of input
    } const cases[] = {
        {"\xC4\x8C"
         "AS\r\n",
         "\xAC"
         "AS"},
        {"\xC5\xBD"
         "UT\xC4\x8C\xC4\x86\n",
         "\xA6UT\xAC\x8F"},  // five letters, five characters
        {"\xE2\x82\xAC"
         "x\r\n",
         "?x"},  // not in the code page
        {"\xC4"
         "A\r\n",
         "?A"},                  // malformed
        {"\xFF\x80\r\n", "??"},  //
        {"a\xC4", "a?"},         // the input ends inside a character
        {"\x1A\r\n", "EOF"},     // Ctrl-Z is still the end
        // A console record is 132 characters of the code page, not 132 bytes.
        {repeated("\xC4\x8C", 140) + "\r\n", std::string(132, '\xAC')},
    };
    for (const Case& c : cases) {
        // Both runs expect the same record: where the reads happen to cut the input must not
        // change what is decoded.
        for (bool split : {false, true}) {
            start_with_code_page("852", "UTF-8", c.typed);
            if (split) {
                // Save first, then replace. The order also needs the start above to have put the
                // plain read back; otherwise the second split run would save one_byte_read as its
                // own target and recurse without end.
                whole_reads = io::platform::os;
                io::platform::os.read = one_byte_read;
            }
            // Wider than a console record, so that the limit seen is the record's and not the
            // variable's. The 140 typed Č are 280 bytes; 132 of them, 264 bytes, are kept and the
            // last 8 columns stay blank.
            io::Chars<140> r;
            // With end_branch the end of input comes back as a result; a read without it or a
            // status variable would end the program.
            bool at_end = io::read(io::console_in, io::end_branch, line, r).at_end();
            std::string got = at_end ? "EOF" : std::string(r.view());
            // Takes off the blank padding. For an all-blank record find_last_not_of gives npos,
            // and npos + 1 wraps to 0, so everything is erased.
            if (!at_end) got.erase(got.find_last_not_of(' ') + 1);
            EXPECT_EQ(visible(got), visible(c.record)) << visible(c.typed) << (split ? " split" : "");
        }
    }
}

TEST_F(ConsoleEdge, TypedOnATerminalOfOneByteACharacter) {
    if (on_windows) GTEST_SKIP() << "ISO-8859-2 is a Linux name";
    SystemSets system;
    system.has("ISO-8859-2");
    SKIP_IF_MISSING(system);
    start_with_code_page("852", "ISO-8859-2",
                         "\xC8"
                         "AS\xA4\r\n");
    io::Chars<5> r;
    io::read(io::console_in, line, r);
    EXPECT_EQ(visible(std::string(r.view())), visible("\xAC"
                                                      "AS\xCF "));  // Č A S ¤
}

TEST_F(ConsoleEdge, TheErrorReportAndErrAreConvertedFilesNever) {
    start_with_code_page("852", "UTF-8");
    // The open asks for an old file that is not there and gives no status variable, so it ends the
    // program with exit status 1 and a report.
    EXPECT_EQ(exit_of([] {
                  io::open(Unit{10}, {.file = "\xAC"
                                              "AS.DAT",
                                      .status = io::OpenStatus::old});
              }),
              1);
    // The program holds the name in code page bytes, with AC for Č; the report must show it as the
    // terminal's C4 8C.
    EXPECT_NE(err().find("OPEN(\xC4\x8C"
                         "AS.DAT)"),
              std::string::npos)
        << visible(err());

    // A fresh start, because the failed open above ended the program and its report must not mix
    // with the output checked below.
    start_with_code_page("852", "UTF-8");
    io::open(Unit{11}, {.file = "ERR"});
    io::write(Unit{11}, line, " \xAC");
    io::open(Unit{12}, {.file = "CON"});
    io::write(Unit{12}, line, " \x86");
    // Different letters go to the two streams, so output sent to the wrong one cannot pass: 86 is
    // ć on CON, AC is Č on ERR.
    EXPECT_EQ(visible(end()), visible("\xC4\x87\r\n"));
    EXPECT_EQ(visible(err()), visible("\xC4\x8C\r\n"));
}

using ConsoleEdgeFiles = FileLayer;

TEST_F(ConsoleEdgeFiles, FilesAreNeverConverted) {
    make("in.txt", "\xAC\x86\r\n");
    start_with_code_page("852", "UTF-8");
    io::open(Unit{10}, {.file = "in.txt", .status = io::OpenStatus::old});
    // Exactly the two bytes of the input line. Had the read converted them to UTF-8, four bytes
    // would not fit here.
    io::Chars<2> r;
    io::read(Unit{10}, line, r);
    io::open(Unit{11}, {.file = "out.txt", .status = io::OpenStatus::new_file});
    io::write(Unit{11}, line, r);
    // Closed before its contents are examined, so that the record is complete in the file. The
    // first byte, AC, is expected there too: a disk file has no carriage control to take it away.
    io::close(Unit{11});
    EXPECT_EQ(visible(contents("out.txt")), visible("\xAC\x86\r\n"));
}

// ---------------------------------------------------------------- the setting

TEST_F(ConsoleEdge, UnsetOrEmptyChangesNothing) {
    start_with_code_page("", "UTF-8");
    io::write(io::console_out, line, croatian);
    // Without a code page the bytes pass as they are; only the carriage control blank is gone.
    EXPECT_EQ(visible(end()), visible(std::string(croatian.substr(1)) + "\r\n"));
}

TEST_F(ConsoleEdge, ValuesRefusedWithOneLine) {
    struct Case {
        const char* value;
        const char* terminal;
        std::string err;
        bool posix_only = false;
    } const cases[] = {
        {"853", "UTF-8",
         "TALIX_CODEPAGE=853: not a code page these programs can use here (try 437, 850, 852, 855, 857, 866, "
         "1250, 1251 or 1252)\r\n"},
        {"x\ny", "UTF-8",
         "TALIX_CODEPAGE=x?y: not a code page these programs can use here (try 437, 850, 852, 855, 857, 866, "
         "1250, 1251 or 1252)\r\n"},
        {"852", "EUC-JP",
         "TALIX_CODEPAGE=852: the terminal's character set EUC-JP is neither UTF-8 nor of one byte a "
         "character with ASCII's blank, digits and letters\r\n",
         true},
    };
    for (const Case& c : cases) {
        if (c.posix_only && on_windows) continue;
        EXPECT_EQ(exit_of([&] { start_with_code_page(c.value, c.terminal); }), 1) << c.value;
        EXPECT_EQ(visible(err()), visible(c.err));
        EXPECT_EQ(end(), "");
    }
}

// A console that shows the code page itself (a Windows console window) is
// sent the code page's bytes, and what it changed comes back last, once
// everything is shown, however the program ends.
std::vector<std::size_t> given_back_at;
void record_giving_back() {
    // Notes how much both streams had shown at the moment of the call. Each call adds an entry, so
    // a second giving back would be seen as well as an early one.
    given_back_at.push_back(io::testing::console().out.size() + io::testing::console().err.size());
}

TEST_F(ConsoleEdge, ConsoleWindowCodePageGivenBackAtEveryExit) {
    struct Case {
        const char* what;
        std::function<void()> run;
        int status;
    } const cases[] = {
        {"end of main", [] { io::write(io::console_out, line, croatian); }, returned},
        {"stop", [] { io::write(io::console_out, line, croatian), io::stop(); }, 0},
        {"I/O error termination",
         [] {
             io::Chars<1> r;
             io::write(io::console_out, question, croatian), io::read(io::console_in, line, r);
         },
         1},
    };
    for (const Case& c : cases) {
        start_with_code_page("852", "UTF-8", "", true, true);
        given_back_at.clear();
        io::platform::os.give_back_console = record_giving_back;
        EXPECT_EQ(exit_of(c.run), c.status) << c.what;
        std::string out = end();
        EXPECT_NE(out.find(croatian.substr(1)), std::string::npos) << c.what << ": " << visible(out);
        EXPECT_EQ(given_back_at, std::vector<std::size_t>{out.size() + err().size()}) << c.what;
    }
}

}  // namespace
}  // namespace io_test
