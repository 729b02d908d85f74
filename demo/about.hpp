// What demo answers to a lone --help or --version.
#pragma once

#include "installed_programs.hpp"
#include <talix/io/io.hpp>

namespace demo {

// Constant data that main passes to io::begin as its first step. Only the summary is worded here,
// and it repeats "d.dat" and "$$$" by hand, so change it together with main.cpp and end_mark; the
// other fields come from installed::demo.
inline constexpr talix::io::About about{
    .name = installed::demo.name,
    .summary =
        "Presents the pages of the TALIX demo: shows the lines of d.dat one by one,\n"
        "waits for Enter at each pause line, and ends at the line that begins with\n"
        "$$$.\n"
        "\n"
        "Reads d.dat in the current folder. Writes no file.\n"
        "Other arguments are ignored.\n",
    .manual = installed::demo.manual,
    .installed_page = installed::demo.installed_page,
    .built_manual = installed::demo.built_manual,
};

}  // namespace demo
