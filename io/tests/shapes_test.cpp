// The common shapes of a statement done without the walk over the layout's
// items, against the walk itself: the same statements, once each way, must
// give the same console bytes, the same values and the same file.
#include "io/detail/shapes.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.hpp"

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

// A text file read through with a fixed-width field and with one as long as
// its variable, then written to where the reads ended.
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
    for (int n = 0; n < 12; ++n) {
        std::int16_t code = 0;
        if (n % 2)
            io::read(unit, io::status(code), io::layout(io::chars(5)), fixed);
        else
            io::read(unit, io::status(code), io::layout(io::chars()), any);
        r.codes.push_back(code);
        r.values.emplace_back(n % 2 ? fixed.view() : any.view());
        if (code) break;
    }
    io::write(unit, io::status(r.codes.emplace_back()), io::layout(io::text("end")));
    io::close(unit);
    f = std::fopen("t.txt", "rb");
    for (int c; (c = std::fgetc(f)) != EOF;) r.file += static_cast<char>(c);
    std::fclose(f);
    return r;
}

TEST_F(Shapes, FieldsReadAsTheWalkReadsThem) {
    const std::string files[] = {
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

}  // namespace
}  // namespace io_test
