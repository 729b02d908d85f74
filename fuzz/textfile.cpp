// Text-file line reading: any file bytes read line by line as records of
// 80 columns until the end of the file, and some reads past it. Each record
// is checked against the text-file rules written out again here: the bytes
// before the first CR or LF, a last line without a line end read like any
// other, Ctrl-Z and NUL bytes at the very end of the file not data.
//
// Input: the file's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

using fuzz::check;

constexpr std::size_t width = 80;
constexpr std::size_t max_lines = 4000;

std::vector<std::string> expected_lines(std::string file) {
    while (!file.empty() && (file.back() == '\0' || file.back() == 0x1a)) file.pop_back();
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t lf = file.find('\n', at);
        std::string line = file.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        lines.push_back(line.substr(0, line.find('\r')));
        at = lf == std::string::npos ? file.size() : lf + 1;
    }
    return lines;
}

constexpr io::Unit unit{24};
constexpr auto record = io::layout(io::chars(width));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> want = expected_lines(file);
    if (want.size() > max_lines) return 0;
    fuzz::Scratch::get().clear();
    fuzz::Scratch::get().put("t.txt", file);
    fuzz::Run r = fuzz::on_console({}, false, [&] {
        io::open(unit, {.file = "t.txt", .status = io::OpenStatus::old});
        for (std::size_t n = 0; n < want.size() + 3; ++n) {
            io::Chars<width> got;
            io::Outcome o = io::read(unit, io::error_branch, record, got);
            std::string shown = "line " + std::to_string(n + 1) + " of \"" + file + "\"";
            if (n >= want.size()) {
                check(o.at_end(), "text file: end of file expected",
                      shown + " gave " + std::to_string(o.code));
                continue;
            }
            check(o.code == 0, "text file: a record expected", shown + " gave " + std::to_string(o.code));
            std::string line = want[n].substr(0, width);
            line.resize(width, ' ');
            check(got.view() == line, "text file: the record's characters", shown);
        }
        io::close(unit);
    });
    check(!r.exited && r.err.empty() && r.out.empty(), "text file reads ended the program", r.err);
    check(fuzz::Scratch::get().file("t.txt") == file, "reading a text file changed it");
    return 0;
}
