/*
 * Turns the command line into an Arguments record and prints the help and version texts.
 * parse_arguments reads the words once from left to right, then checks what the chosen subcommand
 * needs and fills in its default file. Options may stand before or after the subcommand, because
 * the first word that is no option is the subcommand and the next one the file. write_help takes
 * the subcommand found this way, so the same parse decides which help is shown. The program's help
 * is put together from two fixed parts around a --codepage paragraph wrapped at run time.
 */
#include "inspect/arguments.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "restore/catalogue_format.hpp"
#include <talix/io/code_page.hpp>
#include <talix/io/version.hpp>

namespace inspect {

namespace {

// The help texts spell this name out themselves, so a change here needs the same change in
// program_help_head and pages_help.
constexpr std::string_view default_pages = "d.dat";

// The version macro has to be a string literal: it is joined to its neighbours at compile time.
constexpr std::string_view version_line = "talix-inspect (TALIX) " TALIX_IO_VERSION "\n";

// Stops just where the --codepage paragraph goes; program_help_tail then carries on in the middle
// of that option's text, so the three pieces make sense only in write_help's order.
constexpr std::string_view program_help_head =
    "usage: talix-inspect SUBCOMMAND [--json] [--codepage N] [FILE]\n"
    "       talix-inspect --help | --version\n"
    "Looks inside the data files of the TALIX programs without changing them.\n"
    "\n"
    "subcommands:\n"
    "  pool FILE            a pool save file written by memtes\n"
    "  catalogue [FILE]     a catalogue and its data files (default TALIX.DRC)\n"
    "  pages [FILE]         a page file of demo (default d.dat)\n"
    "\n"
    "options:\n"
    "  --json               the report as one JSON object\n";
// Then --codepage, with the built-in numbers (code_page_option).
constexpr std::string_view program_help_tail =
    "                       the default is TALIX_CODEPAGE. Without one, a byte\n"
    "                       above 127 is shown as \\xNN, never as a letter\n"
    "  --help, -h           this help, or a subcommand's: talix-inspect pool --help\n"
    "  --version            the program's name and version\n"
    "\n"
    "exit status: 0 the file is sound, 1 findings, 2 a usage error or a file that\n"
    "cannot be read\n";

constexpr std::string_view pool_help =
    "usage: talix-inspect pool [--json] [--codepage N] FILE\n"
    "Shows the header fields and the directory of a pool save file, and checks the\n"
    "layout: the header against the file's size, the directory inside the pool, the\n"
    "blocks inside the pool and not overlapping, the free space accounted for, and\n"
    "the current-block record pointing at a block's entry. Each finding gives the\n"
    "word number where it shows.\n";

constexpr std::string_view catalogue_help =
    "usage: talix-inspect catalogue [--json] [--codepage N] [FILE]\n"
    "Shows every entry of a catalogue (default TALIX.DRC) with the count a recount\n"
    "would give now, read from the data files beside the catalogue, and finds every\n"
    "fault that would make restore end early, never find an entry, or change a\n"
    "count. Each finding gives the catalogue record number where it shows.\n";

constexpr std::string_view pages_help =
    "usage: talix-inspect pages [--json] [--codepage N] [FILE]\n"
    "Shows the lines of a page file (default d.dat) as demo takes them: plain,\n"
    "pause with its marker position N, end. Finds text behind the end line, lines\n"
    "cut at 80 columns, markers that make no pause and a missing end line. Each\n"
    "finding gives the line number where it shows.\n";

// The help's lines fit 80 columns; an option's text starts in column 24.
constexpr std::size_t help_line_length = 79;
// 23 characters long. Its length is also the indent of the lines that follow it, so a longer name
// moves the whole paragraph to the right.
constexpr std::string_view code_page_option_name = "  --codepage N         ";

// Builds the sentence with the built-in page numbers first, then breaks it greedily at blanks, so
// a page added to the list rewraps the help by itself.
std::string code_page_option() {
    std::string words = "the files' letters in code page N (";
    for (std::string_view page : talix::io::built_in_code_pages) (words += page) += ", ";
    words += "or a set the system names);";
    std::string text, line(code_page_option_name);
    for (std::size_t at = 0; at < words.size();) {
        std::size_t end = std::min(words.find(' ', at), words.size());
        std::string_view word = std::string_view(words).substr(at, end - at);
        // Nothing but the option's name is on the line yet, so the word needs no blank before it
        // and is not wrapped, however long it is.
        const bool first = line.size() == code_page_option_name.size();
        // The 1 is the blank before the word: at 74 characters a word of four still fits (79), a
        // word of five starts a new line.
        if (!first && line.size() + 1 + word.size() > help_line_length) {
            text += line + '\n';
            line.assign(code_page_option_name.size(), ' ');
        } else if (!first) {
            line += ' ';
        }
        line += word;
        // Steps over the blank. After the last word this lies past the end of the text, which ends
        // the loop with the last line still unwritten; the return adds it.
        at = end + 1;
    }
    return text + line + '\n';
}

// The match is exact, case included; none stands for an unknown word.
Subcommand subcommand_named(std::string_view s) {
    if (s == "pool") return Subcommand::pool;
    if (s == "catalogue") return Subcommand::catalogue;
    if (s == "pages") return Subcommand::pages;
    return Subcommand::none;
}

}  // namespace

// Stops at the first error, so an unknown option before --help is still an error. When an option
// is repeated, the last one counts.
bool parse_arguments(int argc, char** argv, Arguments& a, std::string& error) {
    a = Arguments{};
    // have_file is kept apart from a.file because an empty word can be given as the file: that
    // must end in an error, not in the default name.
    bool have_file = false, options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && arg == "--") {
            // From here on every word is a subcommand or a file, so a file named --json can be
            // given behind it.
            options_end = true;
        } else if (!options_end && (arg == "--help" || arg == "-h")) {
            a.help = true;
        } else if (!options_end && arg == "--version") {
            a.version = true;
        } else if (!options_end && arg == "--json") {
            a.format = Format::json;
        } else if (!options_end && (arg == "--codepage" || arg.starts_with("--codepage="))) {
            // Set even when the value is empty, as in --codepage=, so that an empty choice differs
            // from no choice.
            a.code_page_given = true;
            if (arg != "--codepage") {
                a.code_page = arg.substr(arg.find('=') + 1);
            } else if (i + 1 < argc) {
                // The next word is the value whatever it looks like: in "--codepage --json" the
                // page is "--json" and the format stays text.
                a.code_page = argv[++i];
            } else {
                error = "--codepage: no code page given";
                return false;
            }
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + std::string(arg);
            return false;
        } else if (a.subcommand == Subcommand::none) {
            // A lone "-" gets here too, since an option has at least two characters.
            a.subcommand = subcommand_named(arg);
            if (a.subcommand == Subcommand::none) {
                error = "unknown subcommand " + std::string(arg);
                return false;
            }
        } else if (!have_file) {
            a.file = arg;
            have_file = true;
        } else {
            error = "more than one file given";
            return false;
        }
    }
    // Help and version need neither subcommand nor file, so they leave before those checks.
    if (a.help || a.version) return true;
    switch (a.subcommand) {
        case Subcommand::none:
            error = "no subcommand given";
            return false;
        case Subcommand::pool:
            if (!have_file) {
                error = "pool: no file given";
                return false;
            }
            break;
        case Subcommand::catalogue:
            if (!have_file) a.file = catalogue::file_name;
            break;
        case Subcommand::pages:
            if (!have_file) a.file = default_pages;
            break;
    }
    // Catches a file given as an empty word; the subcommands' defaults were filled in above.
    if (a.file.empty()) {
        error = "an empty file name";
        return false;
    }
    return true;
}

void write_help(Subcommand s, std::ostream& out) {
    switch (s) {
        case Subcommand::none:
            out << program_help_head << code_page_option() << program_help_tail;
            return;
        case Subcommand::pool:
            out << pool_help;
            return;
        case Subcommand::catalogue:
            out << catalogue_help;
            return;
        case Subcommand::pages:
            out << pages_help;
            return;
    }
}

void write_version(std::ostream& out) { out << version_line; }

}  // namespace inspect
