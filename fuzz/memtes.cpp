// memtes on any "TALIX.PAR": the program's own code run in-process on a
// scratch directory, with any files beside the parameter file (an old save
// file among them) and any console answers. Each run must end in a specified
// way, leave every file but the save file as it was, and write a save file
// only as the image of the pool it laid out.
//
// Input: parts (see fuzz::parts) "TALIX.PAR", "console", and any other part
// as a file of that name; "terminal" in a part "options" puts the console
// on a terminal.
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz.hpp"
#include "pool/pool.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

int memtes_main(int, char**);

namespace {

using fuzz::check;

// The pool image a save file holds: the header, then the directory of the
// three blocks and the free entry at its end.
void check_save_file(const std::string& name, const std::string& bytes) {
    check(bytes.size() >= 2 * pool::min_mlen && bytes.size() % 2 == 0, "save file length", name);
    check(bytes.substr(0, 2) == std::string("\x13\x00", 2), "save file header: hlen", name);
    std::string_view dir(bytes.data() + bytes.size() - 40, 40);
    check(dir.substr(0, 6) == std::string(6, '\0') && dir.substr(10, 6) == "BFVEC$" &&
              dir.substr(20, 6) == "RANDN$" && dir.substr(30, 6) == "DISPL$",
          "save file directory", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [parts, console, terminal] = fuzz::program_input(data, size);
    fuzz::put_files(parts);
    auto before = fuzz::Scratch::get().files();

    std::fill(std::begin(pool::words), std::end(pool::words), 0);
    fuzz::Run r = fuzz::run_program(memtes_main, console, terminal);

    // Parameters with which no pool can be laid out or saved end the run
    // with a message of the program's own and status 1.
    bool refused =
        !r.exited && r.status == 1 && r.err.empty() && r.out.find("%MEMTES-E-") != std::string::npos;
    if (!refused) fuzz::check_specified_end(r);

    // The save file is whatever the directory prefix and the name compose,
    // TALIX.PAR itself included.
    auto after = fuzz::Scratch::get().files();
    // At most one file, the save file, is new, replaced or gone, besides
    // files the user names on the console when a composed name is blank. A
    // save file that could not be opened leaves its unit unconnected; the
    // first record written then opens a file the user names, which stays
    // empty.
    std::set<std::string> typed;
    for (std::size_t at = 0; at < console.size();) {
        std::size_t lf = console.find('\n', at);
        std::string line = console.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        at = lf == std::string::npos ? console.size() : lf + 1;
        line = line.substr(0, line.find('\r'));
        line = line.substr(0, line.find('\0'));  // a file name ends at its first NUL
        std::size_t b = line.find_first_not_of(' '), e = line.find_last_not_of(' ');
        if (b != std::string::npos) typed.insert(line.substr(b, e - b + 1));
    }
    int changed = 0;
    for (const auto& [name, bytes] : after) {
        auto was = before.find(name);
        if (was != before.end() && was->second == bytes) continue;
        if (r.status == 0) check_save_file(name, bytes);
        if (typed.count(name) || (was == before.end() && bytes.empty() && r.status == 1)) continue;
        ++changed;
    }
    // An old save file found in another case is replaced by one of the name
    // given: the two are one replacement.
    auto replaced_by_a_new_file = [&](const std::string& gone) {
        for (const auto& [name, bytes] : after)
            if (!before.count(name) && io::same_file_name(name, gone)) return true;
        return false;
    };
    for (const auto& [name, bytes] : before)
        if (!after.count(name) && !typed.count(name) && !replaced_by_a_new_file(name)) ++changed;
    check(changed <= (refused ? 0 : 1), "memtes changed files other than its save file",
          std::to_string(changed));
    return 0;
}
