// demo: shows the banner, then the lines of the page file "d.dat" one by
// one, waits for Enter at pause lines, and ends at the line that begins with
// "$$$".
#include <string_view>

#include "demo/about.hpp"
#include "demo/pages.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

constexpr std::string_view banner = " This is a demo version of an expert system TALIX";
constexpr std::string_view stop_message = "Kraj demo programa.       ";

constexpr io::Unit page_file{24};
constexpr auto page_line = io::layout(io::chars(demo::page_width));
constexpr auto plain_line = io::layout(io::skip(1), io::chars(demo::page_width - 1));
// Non-advancing, so the cursor waits behind the marker.
constexpr auto pause_line = io::layout(io::skip(1), io::chars(), io::no_advance);
constexpr auto answer = io::layout(io::chars());

demo::PageLine line;
io::Chars<1> reply;

}  // namespace

int main(int argc, char** argv) {
    io::begin(argc, argv, demo::about);
    io::set_default_stop_message(stop_message);

    io::write(io::console_out, io::free_form, banner);
    io::open(page_file, {.file = "d.dat",
                         .access = io::Access::sequential,
                         .form = io::FileForm::formatted,
                         .status = io::OpenStatus::old});
    for (;;) {
        const io::PairColumns markers = io::read_with_pairs(page_file, page_line, line, demo::marker_pairs);
        const demo::Classified page = demo::classify(line, markers);
        if (page.kind == demo::LineKind::end) break;
        if (page.kind == demo::LineKind::plain) {
            io::write(io::console_out, plain_line, line);
        } else {
            io::write(io::console_out, pause_line, line.view().substr(0, page.shown()));
            do io::read(io::console_in, answer, reply);
            while (reply[0] != ' ');
        }
    }
    io::close(page_file);
    io::stop();
}
