// talix-inspect: looks inside the package's data files (a pool save file, a
// catalogue with its data files, a page file) and reports what the programs
// would make of them, without changing a byte.
#include <iostream>
#include <string>
#include <vector>

#include "inspect/arguments.hpp"
#include "inspect/catalogue_report.hpp"
#include "inspect/letters.hpp"
#include "inspect/pages_report.hpp"
#include "inspect/pool_report.hpp"
#include <talix/io/code_page.hpp>
#include <talix/io/system_files.hpp>

namespace io = talix::io;

namespace {

constexpr int usage_error = 2;
constexpr int output_error = 2;  // as for a file that cannot be read: no report was given

int report(const inspect::Arguments& a) {
    switch (a.subcommand) {
        case inspect::Subcommand::pool:
            return inspect::report_pool(a.file, a.format, std::cout, std::cerr);
        case inspect::Subcommand::catalogue:
            return inspect::report_catalogue(a.file, a.format, std::cout, std::cerr);
        case inspect::Subcommand::pages:
            return inspect::report_pages(a.file, a.format, std::cout, std::cerr);
        case inspect::Subcommand::none:
            break;
    }
    return usage_error;
}

// The files' letters, their names' too: the code page given, or
// TALIX_CODEPAGE's; false, with the reason on standard error, for one the
// system cannot convert.
bool take_letters(const inspect::Arguments& a) {
    const std::string_view name = a.code_page_given ? std::string_view(a.code_page) : io::code_page_setting();
    io::TerminalSet terminal;
    if (name.empty()) {
        inspect::show_letters(nullptr, io::find_terminal_set(terminal) ? terminal : io::TerminalSet{});
        return io::name_files_in(nullptr);
    }
    static io::CodePage page;
    std::string_view reason;
    switch (io::find_letters(name, page, terminal, reason)) {
        case io::LettersRefusal::page:
            std::cerr << "talix-inspect: " << (a.code_page_given ? "--codepage " : "TALIX_CODEPAGE=") << name
                      << ": not a code page this system converts\n";
            return false;
        case io::LettersRefusal::terminal:
            std::cerr << "talix-inspect: " << reason << "\n";
            return false;
        case io::LettersRefusal::none:
            break;
    }
    inspect::show_letters(&page, terminal);
    // The catalogue's names of its data files are in the code page too.
    return io::name_files_in(&page);
}

// A report that did not reach standard output is no report. The stream keeps
// no error number of its own, and errno may be a later call's, so the
// message names none.
int checked_output(int status) {
    std::cout.flush();
    if (std::cout) return status;
    std::cerr << "talix-inspect: cannot write to standard output\n";
    return output_error;
}

}  // namespace

int main(int argc, char** argv) {
    // The reports end their lines with LF on every system.
    io::binary_standard_streams();
    // The paths given are the file system's, whatever the C runtime made of them.
    std::vector<std::string> given(argv, argv + argc);
    for (int i = 0; i < argc; ++i) given[static_cast<std::size_t>(i)] = io::system_argument(argv, i);
    std::vector<char*> words;
    for (std::string& g : given) words.push_back(g.data());
    words.push_back(nullptr);
    inspect::Arguments args;
    std::string error;
    if (!inspect::parse_arguments(argc, words.data(), args, error)) {
        std::cerr << "talix-inspect: " << error << "\nTry 'talix-inspect --help'.\n";
        return usage_error;
    }
    if (args.version) {
        inspect::write_version(std::cout);
        return checked_output(0);
    }
    if (args.help) {
        inspect::write_help(args.subcommand, std::cout);
        return checked_output(0);
    }
    if (!take_letters(args)) return usage_error;
    return checked_output(report(args));
}
