// The command line: a subcommand, its file, and the options --json,
// --codepage N, --help (or -h) and --version.
#pragma once

#include <ostream>
#include <string>

#include "inspect/output.hpp"

namespace inspect {

enum class Subcommand { none, pool, catalogue, pages };

struct Arguments {
    Subcommand subcommand = Subcommand::none;
    std::string file;
    Format format = Format::text;
    bool code_page_given = false;
    std::string code_page;  // --codepage N; empty: none, whatever TALIX_CODEPAGE says
    bool help = false;
    bool version = false;
};

// False for a usage error, with the message in `error`.
bool parse_arguments(int argc, char** argv, Arguments& a, std::string& error);

// The help of a subcommand, or of the program for Subcommand::none.
void write_help(Subcommand s, std::ostream& out);

// The program's name and the package's version, on one line.
void write_version(std::ostream& out);

}  // namespace inspect
