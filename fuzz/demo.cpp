// demo on any page file and any answers: the program's own code run
// in-process on a scratch directory. Each run must end in a specified way,
// show the banner first, stop with its message exactly when the page file
// reaches an end line, leave every file as it was, and give what the
// statements' general path gives, with the shapes off, byte for byte.
//
// Input: parts (see fuzz::parts) "d.dat", "console", and any other part as
// a file of that name; "terminal" in a part "options" puts the console on a
// terminal.
#include <cstdint>
#include <string>

#include "fuzz/fuzz.hpp"
#include "io/detail/shapes.hpp"

int demo_main(int, char**);

namespace {

using fuzz::check;

// Whether the page file has a line that begins with "$$$", as the text-file
// rules read it.
bool has_end_line(std::string file) {
    while (!file.empty() && (file.back() == '\0' || file.back() == 0x1a)) file.pop_back();
    for (std::size_t at = 0; at < file.size();) {
        if (file.compare(at, 3, "$$$") == 0) return true;
        std::size_t lf = file.find('\n', at);
        if (lf == std::string::npos) break;
        at = lf + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [parts, console, terminal] = fuzz::program_input(data, size);
    fuzz::put_files(parts);
    auto before = fuzz::Scratch::get().files();

    fuzz::Run r = fuzz::run_program(demo_main, console, terminal);
    fuzz::check_specified_end(r);
    constexpr std::string_view banner = " This is a demo version of an expert system TALIX";
    check(r.out.substr(0, banner.size()) == banner, "the banner comes first", r.out);
    bool stopped = r.out.find("Kraj demo programa.       \r\n") != std::string::npos;
    check((r.status == 0) == stopped, "the stop message and the status disagree");
    auto page = fuzz::file_for(before, "d.dat");
    bool end_line = page != before.end() && has_end_line(page->second);
    if (r.status == 0) check(end_line, "a stop without an end line");
    if (!end_line) check(r.status == 1, "a page file without an end line ended without an error");
    check(fuzz::Scratch::get().files() == before, "demo changed a file");

    talix::io::detail::shapes_in_use = false;
    fuzz::put_files(parts);
    fuzz::Run general = fuzz::run_program(demo_main, console, terminal);
    talix::io::detail::shapes_in_use = true;
    check(general.out == r.out && general.err == r.err && general.status == r.status,
          "the shapes and the general path disagree", r.out + "\n--- general path ---\n" + general.out);
    return 0;
}
