// The common shapes of a statement done without the general path, against
// the general path itself: the same statements, once each way, must give
// the same console bytes, the same values, the same reads and the same file.
#include "io/detail/shapes.hpp"

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::Layout;

class Shapes : public FileLayer {
   protected:
    void TearDown() override {
        io::detail::shapes_in_use = true;
        FileLayer::TearDown();
    }
};

constexpr auto skip_field = io::layout(io::skip(1), io::chars(79));
constexpr auto skip_field_open = io::layout(io::skip(1), io::chars(79), io::no_advance);
constexpr auto skips_any = io::layout(io::skip(3), io::chars());
constexpr auto text_field = io::layout(io::text(" Name: "), io::chars(6));
constexpr auto blank_line_text = io::layout(io::text("0Two: "), io::chars());
constexpr auto overprint_text = io::layout(io::text("+over "), io::chars(4), io::no_advance);
constexpr auto page_text = io::layout(io::text("1Page "), io::chars(2));
constexpr auto letter_text = io::layout(io::text("xy"), io::chars(3));
constexpr auto empty_field = io::layout(io::skip(1), io::chars(0));
constexpr auto plain_text = io::layout(io::text(" plain"));

// One console session: every shape after every other kind of record, and
// around a read, on a terminal and on a pipe.
void console_session() {
    const Layout shapes[] = {io::view(skip_field), io::view(skip_field_open), io::view(skips_any),
                             io::view(text_field), io::view(blank_line_text), io::view(overprint_text),
                             io::view(page_text),  io::view(letter_text),     io::view(empty_field)};
    const std::string values[] = {"", "abc", std::string(100, 'v'), std::string(70000, 'w')};
    std::string answer(4, ' ');
    for (Layout before : shapes)
        for (Layout shape : shapes)
            for (const std::string& v : values) {
                io::write(io::console_out, before, v);
                io::write(io::console_out, shape, v);
                io::write(io::console_out, plain_text);
                io::write(io::console_out, shape, v);
                if (io::read(io::console_in, io::end_branch, io::layout(io::chars(4)), answer).at_end())
                    answer = "eof";
                io::write(io::console_out, shape, answer);
            }
}

// Answers of every length around the field's, and one longer than a record.
std::string answers() {
    std::string in;
    for (int n = 0; n < 300; ++n) in += std::string(static_cast<std::size_t>(n % 7), 'a' + n % 26) + "\n";
    return in + std::string(2000, 'z') + "\r\n";
}

TEST_F(Shapes, ConsoleRecordsAsTheWalkMakesThem) {
    for (bool terminal : {false, true}) {
        std::string out[2];
        for (bool shaped : {false, true}) {
            io::detail::shapes_in_use = shaped;
            start(answers(), terminal);
            console_session();
            out[shaped] = end();
        }
        EXPECT_EQ(out[1], out[0]) << (terminal ? "terminal" : "pipe");
        EXPECT_GT(out[0].size(), 100000u);
    }
}

// Records of a text alone, in every carriage control, advancing or not,
// after each other, after the other shapes and around reads.
constexpr auto question_text = io::layout(io::text(" Name? "), io::no_advance);
constexpr auto blank_line_alone = io::layout(io::text("0Done"));
constexpr auto overprint_alone = io::layout(io::text("+over"), io::no_advance);
constexpr auto page_alone = io::layout(io::text("1Page"));
constexpr auto control_alone = io::layout(io::text(" "));
constexpr auto letter_alone = io::layout(io::text("xy"), io::no_advance);

TEST_F(Shapes, TextRecordsAsTheWalkMakesThem) {
    const Layout texts[] = {io::view(plain_text),      io::view(question_text), io::view(blank_line_alone),
                            io::view(overprint_alone), io::view(page_alone),    io::view(control_alone),
                            io::view(letter_alone)};
    for (bool terminal : {false, true}) {
        std::string out[2];
        for (bool shaped : {false, true}) {
            io::detail::shapes_in_use = shaped;
            start(answers(), terminal);
            std::string answer(4, ' ');
            for (Layout before : texts)
                for (Layout text : texts) {
                    io::write(io::console_out, before);
                    io::write(io::console_out, text);
                    io::write(io::console_out, overprint_text, "ab");
                    io::write(io::console_out, text);
                    if (io::read(io::console_in, io::end_branch, io::layout(io::chars(4)), answer).at_end())
                        answer = "eof";
                    io::write(io::console_out, text);
                    io::write(io::console_out, skip_field, answer);
                }
            out[shaped] = end();
        }
        EXPECT_EQ(out[1], out[0]) << (terminal ? "terminal" : "pipe");
        EXPECT_GT(out[0].size(), 1000u);
    }
}

// A text file read through with a fixed-width field, with one as long as its
// variable, and with a page line's (a variable of 80 for a field of 80),
// then written to where the reads ended.
struct Read {
    std::vector<std::string> values;
    std::vector<std::int16_t> codes;
    std::string file;
};

Read read_through(const std::string& bytes) {
    Read r;
    FILE* f = std::fopen("t.txt", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    constexpr io::Unit unit{10};
    io::open(unit, {.file = "t.txt"});
    io::Chars<8> fixed, any;
    io::Chars<80> page;
    for (int n = 0; n < 2000; ++n) {
        std::int16_t code = 0;
        std::string_view value;
        switch (n % 3) {
            case 0:
                io::read(unit, io::status(code), io::layout(io::chars()), any);
                value = any.view();
                break;
            case 1:
                io::read(unit, io::status(code), io::layout(io::chars(5)), fixed);
                value = fixed.view();
                break;
            default:
                io::read(unit, io::status(code), io::layout(io::chars(80)), page);
                value = page.view();
        }
        r.codes.push_back(code);
        r.values.emplace_back(value);
        if (code) break;
    }
    io::write(unit, io::status(r.codes.emplace_back()), io::layout(io::text("end")));
    io::close(unit);
    f = std::fopen("t.txt", "rb");
    for (int c; (c = std::fgetc(f)) != EOF;) r.file += static_cast<char>(c);
    std::fclose(f);
    return r;
}

// Lines of every length around a page line's, ended in every way, over
// several windows.
std::string lines_of_every_length() {
    const std::string ends[] = {"\r\n", "\n", "\r\r\n", "\rx\n"};
    std::string file;
    for (int round = 0; round < 4; ++round)
        for (std::size_t n = 0; n <= 130; ++n) {
            for (std::size_t i = 0; i < n; ++i) file += static_cast<char>('!' + (i * 7 + n + round) % 90);
            file += ends[(n + static_cast<std::size_t>(round)) % 4];
        }
    return file;
}

TEST_F(Shapes, FieldsReadAsTheWalkReadsThem) {
    const std::string files[] = {
        lines_of_every_length(),
        "one\r\ntwo\r\n",
        "short\nlonger than eight\r\n\r\n\n",
        "cr\rinside\r\nafter cr\rx\n",
        "no line end at the end",
        "ends in padding\n\x1a\x1a",
        "tab\tand\x1a inside\n",
        std::string(40000, 'L') + "\nnext\n",
        std::string(32760, 's') + "\nacross the window's end\nlast\n",
        "",
    };
    for (const std::string& bytes : files) {
        Read got[2];
        for (bool shaped : {false, true}) {
            io::detail::shapes_in_use = shaped;
            start();
            got[shaped] = read_through(bytes);
            end();
        }
        const std::string what = visible(bytes.substr(0, 40));
        EXPECT_EQ(got[1].values, got[0].values) << what;
        EXPECT_EQ(got[1].codes, got[0].codes) << what;
        EXPECT_EQ(got[1].file, got[0].file) << what;
    }
}

// Lines read with the pairs they hold: each read gives the variable the
// plain read gives and the columns find_pairs finds in it, whether the pairs
// come from the window's scan or from the variable, for pairs in every
// column around a page line's 80 and across the windows' ends, with the
// pairs looked for changing between lines of one window.
TEST_F(Shapes, PairsAsTheVariableHoldsThem) {
    std::mt19937 rng(5);
    const char pick[] = {' ', '?', '.', 'x', '\r'};
    std::uniform_int_distribution<std::size_t> which(0, sizeof pick - 1), length(0, 100);
    std::string file;
    int lines = 0;
    for (; file.size() < 3 * 32768; ++lines) {
        std::string line(length(rng), 'x');
        for (char& c : line) c = pick[which(rng)];
        // Rarely a CR: most lines end at their LF alone.
        for (char& c : line)
            if (c == '\r' && which(rng) != 0) c = 'x';
        file += line + (lines % 3 ? "\n" : "\r\n");
    }
    const io::Pairs looks[] = {{' ', '?', '.'}, {'?', '.', '?'}, {'x', ' ', '?'}};
    constexpr auto page = io::layout(io::chars(80)), narrow = io::layout(io::chars(30)),
                   wide = io::layout(io::chars(90));
    const io::Form forms[] = {page, narrow, wide};
    std::vector<std::string> got[2];
    for (bool shaped : {false, true}) {
        io::detail::shapes_in_use = shaped;
        start();
        make("p.dat", file);
        constexpr io::Unit unit{12};
        io::open(unit, {.file = "p.dat", .status = io::OpenStatus::old});
        io::Chars<80> line;
        for (int n = 0; n < lines; ++n) {
            const io::Pairs look = looks[(n / 7) % 3];
            const io::PairColumns at = io::read_with_pairs(unit, forms[(n / 5) % 3], line, look);
            ASSERT_EQ(at, io::find_pairs(line.view(), look)) << n << " [" << visible(line.view()) << "]";
            got[shaped].emplace_back(line.view());
        }
        io::close(unit);
        end();
    }
    EXPECT_EQ(got[1], got[0]);
}

// Reads of direct-access records: values of each kind and several at once,
// records in the window, beyond it, read again, read backwards, past the end
// of the file and past the record's end, after a write, with no record
// number, on a unit for formatted records; every way of handling a failure,
// and at the end one that is not handled.
enum class Values { word, quad, chars, three, record, past_record };

constexpr io::Unit records_unit{12};
constexpr io::Unit formatted_unit{13};
constexpr std::int32_t next = std::numeric_limits<std::int32_t>::min();  // no record number

struct Step {
    std::int32_t rec;
    Values values = Values::word;
    io::Unit unit = records_unit;
};

struct Session {
    std::vector<std::string> outcomes;  // each read's status and values
    std::vector<ReadLog::Read> reads;
    std::string file;
    int exit = 0;
    std::string report;
    bool operator==(const Session&) const = default;
};

std::string file_of(std::int32_t bytes) {
    std::string f(static_cast<std::size_t>(bytes), '\0');
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<char>(i * 7 + i / 256);
    return f;
}

std::string read_step(const Step& s, std::int32_t recl) {
    const io::Place at = s.rec == next ? io::Place(s.unit) : io::record(s.unit, s.rec);
    std::int16_t code = 99, word = 1;
    std::int32_t quad = 2;
    io::Chars<5> chars("-----");
    std::string bytes(static_cast<std::size_t>(recl + (s.values == Values::past_record)), '?');
    switch (s.values) {
        case Values::word:
            io::read(at, io::status(code), io::unformatted, word);
            break;
        case Values::quad:
            io::read(at, io::status(code), io::unformatted, quad);
            break;
        case Values::chars:
            io::read(at, io::status(code), io::unformatted, chars);
            break;
        case Values::three:
            io::read(at, io::status(code), io::unformatted, quad, chars, word);
            break;
        case Values::record:
        case Values::past_record:
            io::read(at, io::status(code), io::unformatted, io::bytes_into(bytes.data(), bytes.size()));
            break;
    }
    return std::to_string(code) + " " + std::to_string(word) + " " + std::to_string(quad) + " " +
           visible(chars.view()) + " " + visible(bytes);
}

class ShapedRecords : public Shapes {
   protected:
    static Session read_session(std::int32_t recl, std::int32_t file_bytes, const std::vector<Step>& steps);
};

Session ShapedRecords::read_session(std::int32_t recl, std::int32_t file_bytes,
                                    const std::vector<Step>& steps) {
    Session r;
    ReadLog log;
    make("d.dat", file_of(file_bytes));
    io::open(records_unit, {.file = "d.dat", .access = io::Access::direct, .recl = recl});
    io::open(formatted_unit,
             {.file = "f.dat", .access = io::Access::direct, .form = io::FileForm::formatted, .recl = recl});
    std::int16_t code = 0;  // a write longer than a record fails, its part written
    io::write(io::record(formatted_unit, 1), io::status(code), io::layout(io::text("formatted")));
    for (const Step& s : steps) r.outcomes.push_back(read_step(s, recl));
    // After a write in the window, its record and the next read from it.
    io::write(io::record(records_unit, 3), io::status(code), io::unformatted, std::int16_t{-7},
              std::int32_t{1234567});
    for (std::int32_t rec : {3, 4, 3}) r.outcomes.push_back(read_step({rec, Values::three}, recl));
    std::int16_t word = 0;
    const std::int32_t beyond = file_bytes / recl + 1;
    r.outcomes.push_back(std::to_string(
        io::read(io::record(records_unit, beyond), io::end_branch, io::unformatted, word).code));
    r.outcomes.push_back(
        std::to_string(io::read(io::record(records_unit, 0), io::error_branch, io::unformatted, word).code));
    r.exit = exit_of([&] { io::read(io::record(records_unit, beyond), io::unformatted, word); });
    r.reads = log.reads;
    r.file = contents("d.dat");
    return r;
}

TEST_F(ShapedRecords, ReadAsTheGeneralPathReadsThem) {
    std::vector<Step> sweep = {{1},
                               {2, Values::quad},
                               {2, Values::chars},
                               {1, Values::three},
                               {4, Values::record},
                               {5, Values::past_record},
                               {0},
                               {-3},
                               {6},
                               {next, Values::three},
                               {1, Values::word, formatted_unit}};
    for (std::int32_t rec = 7; rec <= 1003; rec += rec < 990 ? 3 : 1) sweep.push_back({rec});
    sweep.push_back({next});
    struct File {
        const char* what;
        std::int32_t recl, bytes;
    };
    const File files[] = {
        {"records across the windows' edges, a part of one at the end", 48, 48 * 1000 + 20},
        {"records longer than the window", 40000, 40000 * 3 + 100},
        {"records as long as a value", 2, 2 * 1000 + 1},
    };
    for (const File& f : files) {
        Session got[2];
        for (bool shaped : {false, true}) {
            io::detail::shapes_in_use = shaped;
            start();
            got[shaped] = read_session(f.recl, f.bytes, sweep);
            got[shaped].report = err();
            end();
        }
        EXPECT_EQ(got[1], got[0]) << f.what;
        // A few outcomes spelt out, so that a fault shared by both ways shows too.
        const Session& s = got[1];
        EXPECT_EQ(s.exit, 1) << f.what;
        EXPECT_NE(s.report.find("READ(d.dat)"), std::string::npos) << s.report;
        EXPECT_EQ(s.outcomes.end()[-2], std::to_string(io::end_of_file_status)) << f.what;
        EXPECT_EQ(s.outcomes.end()[-1], std::to_string(io::error::bad_record_number)) << f.what;
    }
}

}  // namespace
}  // namespace io_test
