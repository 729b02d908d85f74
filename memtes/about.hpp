// What memtes answers to a lone --help or --version.
#pragma once

#include "installed_programs.hpp"
#include <talix/io/io.hpp>

namespace memtes {

// main hands this to io::begin before it opens the parameter file. The summary is one string of
// joined literals, so each line needs its own \n. Designated initializers must follow the order of
// About's members, and constexpr requires constant values from `installed::memtes`.
inline constexpr talix::io::About about{
    .name = installed::memtes.name,
    .summary =
        "Lays out the TALIX memory pool that TALIX.PAR describes, creates its test\n"
        "blocks and saves the whole pool, header and directory, to the save file;\n"
        "when that file exists already, it asks before it replaces it.\n"
        "\n"
        "Reads TALIX.PAR in the current folder. Writes the save file it names\n"
        "(POOL.SAV in the bundled example) in the folder it gives.\n"
        "Other arguments only name a file whose name is blank in TALIX.PAR.\n",
    .manual = installed::memtes.manual,
    .installed_page = installed::memtes.installed_page,
    .built_manual = installed::memtes.built_manual,
};

}  // namespace memtes
