// Test support for code built on the I/O layer: a fresh layer for each test,
// a console of strings, and program exits that come back as exceptions.
#pragma once

#include <filesystem>
#include <string>

namespace talix::io::testing {

// What the layer's program exit throws in tests instead of ending the process.
struct Exit {
    int status;
};

// Standard input, output and error as strings. On a terminal each read
// returns one line, as a terminal in line mode does.
struct Console {
    std::string input;
    std::string out;
    std::string err;
    bool terminal = false;
    std::size_t read_at = 0;
};

// The layer as at program start, with `console` as its console and the
// command-line arguments given; every other system call is the real one.
Console& start(std::string input = {}, bool terminal = false, int argc = 0, char** argv = nullptr);

// As start, then the code page setting taken as io::begin takes it, with
// TALIX_CODEPAGE = `code_page` (empty: unset) and the terminal's set named
// `terminal_set` as the locale would name it; `system_console`: the
// system's console shows the code page itself, as a Windows console window
// does. A refusal ends the program.
Console& start_with_code_page(std::string code_page, std::string terminal_set, std::string input = {},
                              bool terminal = false, bool system_console = false);

// The console of the test's program.
Console& console();

// Ends the test's program as the end of main would (units closed, the
// console line ended), and puts the real system calls back.
void finish();

// A new empty directory for a test's files, in the system's directory for
// temporary files; its name begins with `prefix`.
std::filesystem::path scratch_directory(const char* prefix);

}  // namespace talix::io::testing
