// What restore answers to a lone --help or --version.
#pragma once

#include "installed_programs.hpp"
#include <talix/io/io.hpp>

namespace restore {

// The name and the manual and page fields come from installed::restore, so they are changed there.
// The summary is written out here and must be kept in step by hand with what the program asks,
// reads and writes. Its line breaks are part of the text.
inline constexpr talix::io::About about{
    .name = installed::restore.name,
    .summary =
        "Brings the flagged-record counts of the catalogue TALIX.DRC back in line\n"
        "with its data files: asks for logical file names, counts each one's flagged\n"
        "records and writes the count into its entry. An empty answer or the end of\n"
        "input ends it.\n"
        "\n"
        "Reads TALIX.DRC in the current folder and the data files it names. Writes\n"
        "the counts into TALIX.DRC, in place.\n"
        "Other arguments only name a data file whose name is blank in TALIX.DRC.\n",
    .manual = installed::restore.manual,
    .installed_page = installed::restore.installed_page,
    .built_manual = installed::restore.built_manual,
};

}  // namespace restore
