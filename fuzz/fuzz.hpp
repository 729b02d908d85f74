// What the fuzz targets share: a reader that turns the input bytes into
// choices, the check that stops a run on a broken property, a scratch
// directory that the layer's file calls are confined to, and a run of
// code on the layer's console of strings whose exit comes back as a status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Stops the run with a message: the fuzzer keeps the input as a crash, the
// corpus replay fails.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});
inline void check(bool ok, std::string_view what, std::string_view detail = {}) {
    if (!ok) fail(what, detail);
}

// The input as a stream of choices; past its end every choice is 0.
class Bytes {
   public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ == size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Low byte first; each byte taken in its own statement, in order.
    std::uint16_t u16() {
        unsigned lo = byte();
        unsigned hi = byte();
        return static_cast<std::uint16_t>(lo | hi << 8);
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() {
        std::uint32_t lo = u16();
        std::uint32_t hi = u16();
        return static_cast<std::int32_t>(lo | hi << 16);
    }
    // n bytes, fewer at the end.
    std::string take(std::size_t n);
    std::string rest() { return take(size_ - at_); }

   private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Named parts of an input, for the targets that need several files and a
// console. Each part starts with a line "== NAME" and holds the bytes up to
// the CR LF or LF before the next such line (or to the end):
//
//   == TALIX.PAR
//   ...the file's bytes...
//   == console
//   y
//
// Bytes before the first part are ignored. A name given twice keeps the
// first part.
std::map<std::string, std::string> parts(std::string_view input);

// The input of a program target: its files, the console input (the part
// "console") and whether the console is a terminal (the part "options"
// holds "terminal").
struct ProgramInput {
    std::map<std::string, std::string> files;
    std::string console;
    bool terminal = false;
};
ProgramInput program_input(const std::uint8_t* data, std::size_t size);

// A directory of our own for the files of one run. The layer's open, remove
// and existence test are confined to it: a name is looked for there, and a
// name with a "/" (or "." or "..") is refused, so no input reaches a file
// outside it.
class Scratch {
   public:
    static Scratch& get();
    const std::string& path() const { return path_; }
    void clear();  // removes every file in it
    void put(const std::string& name, std::string_view bytes, bool read_only = false);
    std::optional<std::string> file(const std::string& name) const;
    std::map<std::string, std::string> files() const;

   private:
    Scratch();
    std::string path_;
};

// Confines the layer's file calls to the scratch directory (after
// io::testing::start, which puts the real calls back).
void confine_files();

// What the console saw in one run, and how the run ended.
struct Run {
    std::string out, err;
    int status = 0;  // of the program exit; 0 when the code returned
    bool exited = false;
};

// Runs `code` on a fresh layer whose console reads `input`, with the file
// calls confined to the scratch directory, and ends it as the end of main
// would.
Run on_console(std::string input, bool terminal, const std::function<void()>& code);

// Runs a program's main routine the same way, started with no arguments.
// A return from it is the normal end with the value returned as the status.
Run run_program(int (*entry)(int, char**), std::string input, bool terminal);

// Puts the parts of an input that name files into the scratch directory
// (after clearing it), skipping names a file cannot have there.
void put_files(const std::map<std::string, std::string>& parts);
bool usable_file_name(std::string_view name);

// The file of `files` that the layer opens for `name`: the one of that very
// name, else the one equal to it in any case; none when several are (the
// layer refuses such a name).
using Files = std::map<std::string, std::string>;
Files::const_iterator file_for(const Files& files, const std::string& name);

// Whether `err` is exactly the report of the I/O error termination for an
// error number that the layer has, with any statement and file: gives the
// number, or 0 when it is not such a report.
int reported_error(std::string_view err);

// Checks that a program's run ended in a specified way: a stop or a normal
// end (status 0, nothing on standard error), or the error termination
// (status 1 and exactly one report of a known error number).
void check_specified_end(const Run& r);

}  // namespace fuzz
