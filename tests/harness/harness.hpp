// End-to-end test harness: runs one program in a fresh scratch directory with a given console
// and files, and hands back everything it wrote.
//
// Each run, in five steps:
//  1. write the files: a scratch directory made with mkdtemp under /tmp receives `files` (mode
//     0666, or 0444 for the names in `read_only`, 0000 for those in `unreadable`); a name
//     "sub/name" is a file in the directory "sub", which is made first, and a name "sub/" the
//     directory alone;
//  2. open the console: pipes or a pseudo-terminal (below), and the surroundings asked for;
//  3. launch: the child starts in the scratch directory with a fixed environment
//     (PATH=/usr/bin:/bin, LANG=C, then `env`), umask 022, default signal dispositions, a session
//     of its own and no file descriptors but 0, 1 and 2 (and `inherited`); when the harness runs as root, as
//     the user and group nobody (65534), so that read-only files really are read-only for it (the scratch
//     directory is then 0777 and the program's path must be executable by that user);
//  4. pump: `input` is fed and standard output and error are read until the child lets go of them;
//  5. reap: the exit status is taken, every regular file left in the scratch directory is
//     collected in `Result::files`, and every directory with an empty value, named as in `files`
//     ("sub/", "sub/name"); then the directory is removed.
//
// Console::pipes
//   Standard input, output and error are three pipes. `input` is written to standard input, then
//   standard input is closed: after the last byte the program's read() returns 0. The program may
//   read as little of the input as it likes and write as much as it likes; nothing deadlocks.
//
// Console::terminal
//   Standard input and output are the slave side of a fresh pseudo-terminal, which is also the
//   child's controlling terminal; standard error is a separate pipe. The terminal is set up
//   before the child starts so that it is transparent:
//     - output: no post-processing, `out` holds exactly the bytes the program wrote ("\r\n"
//       stays "\r\n", "\n" stays "\n");
//     - input: canonical (line) mode and nothing else: no echo, no signal characters, no erase,
//       kill, word-erase, reprint or literal-next characters, no CR/NL translation, no flow
//       control. Every byte of `input` arrives unchanged (CR, Ctrl-Z 0x1A, DEL, Ctrl-C, NUL ...),
//       but one read() returns at most one line, up to and including its LF, as when a user types
//       at the keyboard;
//     - after `input` the harness types Ctrl-D (the end-of-file character) at the start of a
//       line, so a program that reads again after the last line sees end of input (read returns
//       0). When `input` does not end with LF, its last partial line is first handed over by one
//       Ctrl-D (read returns it without LF) and a second Ctrl-D gives end of input. As on a real
//       terminal, that end of input is seen once: a program that reads yet again waits, and the
//       hang guard ends the run.
//     - Ctrl-D (0x04) inside `input` acts as that end-of-file character, not as data.
//     - A line (bytes up to a LF) can hold at most 4095 bytes in canonical mode; the terminal
//       drops what goes beyond. Tests with longer lines must use Console::pipes.
//
// Other surroundings, as a shell or a service manager may start a program:
//   - `out_file` / `err_file`: standard output or error on a file instead of the harness's pipe,
//     opened as the shell's ">" opens it (created or emptied); a plain name is a file of the
//     scratch directory, and so among `Result::files`; a path such as "/dev/full" is used as it
//     stands. On the terminal `out_file` moves standard output only; input stays on the terminal.
//   - `out_reader_gone`: standard output is a pipe whose reading end is closed before the program
//     starts, as under `| head -c 0`: a write to it fails with EPIPE (or kills by SIGPIPE).
//   - `closed`: of fds 0, 1 and 2, the ones the program starts with closed (`<&-`, `>&-`, `2>&-`).
//   - `limits`: resource limits set (soft and hard) before the program starts, as `ulimit` does;
//     RLIMIT_FSIZE counts bytes.
//   - `inherited`: that many descriptors left open to the program, numbers 3, 4, ... on the null
//     device, as by a parent that does not close its own; with RLIMIT_NOFILE in `limits` they
//     count against the limit as the program's own do.
//
// Every run has a hang guard of 20 seconds: a child still running then is killed with SIGKILL
// (with everything in its session) and `timed_out` is set. It is not meant for timing tests.
//
// When the test process has the environment variable TALIX_TEST_WRAPPER, its words (split at
// blanks) are put before the program and its arguments: TALIX_TEST_WRAPPER="valgrind -q" runs
// every program under valgrind. The first word is looked for in the test process's PATH.
//
// When the test process has the environment variable TALIX_TEST_WINDOWS_PROGRAMS, it names the
// folder of a Windows build's programs: each program is taken from there under its file name with
// ".exe" added, and is started through a wrapper: TALIX_TEST_WRAPPER="wine" (tests/wine/run-tests
// sets both). Such a program has no console window that the harness could read: only
// Console::pipes runs, see `console_available`.
//
// A program that cannot be started gives status 127 and a message on `err`. Failures to set up
// the run itself (scratch directory, pipes, pseudo-terminal, fork) abort the test process with a
// message on standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harness {

enum class Console { terminal, pipes };

struct Limit {
    int resource;  // RLIMIT_FSIZE, ...
    std::uint64_t value;
};

struct Case {
    std::string program{};            // absolute path of the executable
    std::vector<std::string> args{};  // command-line arguments
    std::vector<std::pair<std::string, std::string>>
        files{};                            // name -> bytes, created in the scratch dir first
    std::vector<std::string> read_only{};   // of those files, the ones made read-only (0444)
    std::vector<std::string> unreadable{};  // of those files, the ones no one but root may read (0000)
    std::string input{};                    // console input bytes fed to standard input
    Console console = Console::pipes;
    std::vector<std::string> env{};  // "NAME=value" entries added to the fixed environment
    std::string out_file{};          // standard output on this file, not a pipe (see above)
    std::string err_file{};          // standard error on this file, not a pipe
    bool out_reader_gone = false;    // standard output a pipe that no one reads
    std::vector<int> closed{};       // of fds 0, 1, 2, the ones closed at the start
    std::vector<Limit> limits{};     // resource limits of the program
    int inherited = 0;               // descriptors 3, 4, ... left open to the program (see above)
};

struct Result {
    std::string out;                           // every byte the program wrote to standard output
    std::string err;                           // every byte written to standard error
    int status = -1;                           // exit status; 128+signal if killed by a signal
    bool timed_out = false;                    // the hang guard killed the program
    std::map<std::string, std::string> files;  // every file and directory left in the scratch dir
};

inline constexpr std::chrono::milliseconds default_guard{20000};

// Whether the programs are a Windows build's, run under wine (see above).
bool windows_programs();

// Whether runs on this console show what the program does: a test skips the others.
bool console_available(Console);

// Whether the system's converter has the character set: the sets that are not built into the
// programs come from it at run time. An emulated machine's libraries may have none of its modules;
// a test skips a row that needs such a set there.
bool system_has_character_set(const char* name);

// Whether the programs refuse a name that starts with a drive letter or a network name: a Windows
// build passes such a name to its system, which has them. A test skips a row that expects the refusal.
bool drives_refused();

// Whether the system the programs run on can hold files of these names side by side: a Windows
// build's names ignore case, so two names that differ only in case are one file there, and a
// backslash in a name separates directories. A test skips a row whose files cannot be.
bool names_apart(const std::vector<std::string>& names);
template <class Files>
bool files_apart(const Files& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names_apart(names);
}

Result run(const Case&);
// The same, but the hang guard ends the program as soon as its standard output holds `text`
// (or at the usual time, if it never does); meant for the harness's own tests.
Result run_until_output(const Case&, std::string_view text);

// Printable rendering of bytes for failure messages: CR, LF, TAB and Ctrl-Z as \r \n \t \x1a,
// other control bytes (below 0x20, and 0x7f) as \xNN, every other byte as it is.
std::string visible(std::string_view bytes);

}  // namespace harness
