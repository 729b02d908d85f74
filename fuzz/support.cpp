/*
 * Splits fuzz input into named parts, keeps them as files in one scratch directory per process,
 * and runs code there on a console made of strings. A target takes its parts, writes the usable
 * ones with put_files and calls run_program, which goes through on_console. on_console starts the
 * test console, points the platform's file calls at the scratch directory and gathers output and
 * status into a Run. check_specified_end then judges that Run, with reported_error parsing its
 * error text. The Scratch object and the platform's table of file calls are shared state, so runs
 * must follow one another, not overlap.
 */
#include "io/tests/support.hpp"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "error_texts.hpp"
#include "fuzz/fuzz.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace fuzz {

// Ends by abort, which skips atexit handlers, so the scratch directory stays on disk until a later
// process removes it. The precision arguments are needed because a string_view need not end in
// NUL.
void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\nfuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

// Asking for more than is left gives a shorter string, and an empty one at the end, so callers
// need no length check.
std::string Bytes::take(std::size_t n) {
    n = std::min(n, size_ - at_);
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
}

// Bytes before the first "== " line belong to no part and are dropped; input without such a line
// gives an empty map.
std::map<std::string, std::string> parts(std::string_view input) {
    constexpr std::string_view mark = "== ";
    std::vector<std::size_t> starts;
    if (input.substr(0, mark.size()) == mark) starts.push_back(0);
    for (std::size_t i = input.find('\n'); i != std::string_view::npos; i = input.find('\n', i + 1))
        if (input.substr(i + 1, mark.size()) == mark) starts.push_back(i + 1);
    std::map<std::string, std::string> out;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        std::size_t line_end = input.find('\n', starts[k]);
        // On a last header line without LF, line_end is npos and the length comes out huge; substr
        // cuts it to the end of the input.
        std::string_view name = input.substr(starts[k] + mark.size(), line_end - starts[k] - mark.size());
        if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
        std::size_t body = line_end == std::string_view::npos ? input.size() : line_end + 1;
        std::size_t end = input.size();
        if (k + 1 < starts.size()) {
            // The line end before a header belongs to the separator, not to the body. For "==
            // a\r\nxy\r\n== b" the second part starts at 10, so end goes from 9 to 8 and the body
            // from 6 is "xy".
            end = starts[k + 1] - 1;  // the LF before the next part's line
            if (end > body && input[end - 1] == '\r') --end;
        }
        // With two header lines in a row, end falls before body and the part is empty. emplace
        // keeps the first of two parts with the same name.
        out.emplace(std::string(name), std::string(input.substr(body, end > body ? end - body : 0)));
    }
    return out;
}

ProgramInput program_input(const std::uint8_t* data, std::size_t size) {
    ProgramInput in;
    in.files = parts({reinterpret_cast<const char*>(data), size});
    // Indexing creates an empty entry when the part is absent; the erase calls below keep both
    // names from becoming scratch files.
    in.console = in.files["console"];
    in.terminal = in.files["options"].find("terminal") != std::string::npos;
    in.files.erase("console");
    in.files.erase("options");
    return in;
}

// ---- the scratch directory -------------------------------------------------

namespace {

std::string scratch_root() {
    struct stat st;
    // Memory-backed when the machine has it: the program targets create and
    // remove files on every run.
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

// Runs at exit, when get() still works because the Scratch object is never deleted. The directory
// must be emptied first, since rmdir refuses one with files in it.
void remove_scratch() {
    Scratch::get().clear();
    ::rmdir(Scratch::get().path().c_str());
}

// Without a slash, and not "." or "..", a name can only mean an entry directly in the scratch
// directory.
bool confined_name(const char* name) {
    return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

std::string inside(const char* name) { return Scratch::get().path() + "/" + name; }

// Refusals are returned as a negative errno value. The forwarding goes through system_calls, not
// os: confine_files puts this function into os, so a call through os would come back here without
// end.
int confined_open(const char* path, io::platform::Rights a, io::platform::Create c) {
    if (!confined_name(path)) return -EACCES;
    return io::platform::system_calls.open(inside(path).c_str(), a, c);
}
int confined_remove(const char* path) {
    if (!confined_name(path)) return -EACCES;
    return io::platform::system_calls.remove(inside(path).c_str());
}
bool confined_exists(const char* path) {
    return confined_name(path) && io::platform::system_calls.exists(inside(path).c_str());
}
// Names are looked up in other cases in the scratch directory alone.
int confined_open_directory(const char* path) {
    // The current directory is the one directory the program may list, and it is shown the scratch
    // directory in its place.
    if (std::strcmp(path, ".") != 0) return -EACCES;
    return io::platform::system_calls.open_directory(Scratch::get().path().c_str());
}

}  // namespace

namespace {

// Removes a scratch directory and the files in it.
void remove_directory(const std::string& path) {
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                ::unlink((path + "/" + e->d_name).c_str());
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}

// A process that ends by a crash, or by the fuzzing engine's own exit, leaves
// its directory behind: the next one removes those of processes that are gone.
void remove_left_behind(const std::string& root) {
    DIR* d = ::opendir(root.c_str());
    if (!d) return;
    constexpr std::string_view prefix = "talix-fuzz-";
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        char* end = nullptr;
        // The name carries its maker's process id: "talix-fuzz-1234-" and six more characters
        // gives pid 1234 with end at the second dash.
        long pid = std::strtol(e->d_name + prefix.size(), &end, 10);
        // Signal 0 sends nothing and only tests whether the process exists. Just ESRCH means it is
        // gone; EPERM means it lives under another user, so its directory must stay.
        if (*end == '-' && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            remove_directory(root + "/" + e->d_name);
    }
    ::closedir(d);
}

}  // namespace

Scratch::Scratch() {
    std::string root = scratch_root();
    remove_left_behind(root);
    // mkdtemp replaces the six X characters inside t itself, so t holds the real path only after
    // the call.
    std::string t = root + "/talix-fuzz-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(t.data())) fail("cannot make a scratch directory", std::strerror(errno));
    path_ = t;
}

Scratch& Scratch::get() {
    // Made on first use and deliberately held by pointer: no destructor runs at exit, so the
    // handler registered here can still use it.
    static Scratch* s = [] {
        auto* made = new Scratch();
        std::atexit(remove_scratch);
        return made;
    }();
    return *s;
}

void Scratch::clear() {
    DIR* d = ::opendir(path_.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string p = path_ + "/" + e->d_name;
        ::chmod(p.c_str(), 0600);
        ::unlink(p.c_str());
    }
    ::closedir(d);
}

// An existing file of that name is replaced. The name is joined to the path unchecked, so the
// caller must pass a plain file name.
void Scratch::put(const std::string& name, std::string_view bytes, bool read_only) {
    std::string p = path_ + "/" + name;
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    // Tested after close, because buffered bytes may fail to reach the disk only then.
    if (!f) fail("cannot write a scratch file", name);
    if (read_only) ::chmod(p.c_str(), 0444);
}

// An empty file gives an empty string; nullopt means that it could not be opened.
std::optional<std::string> Scratch::file(const std::string& name) const {
    std::ifstream f(path_ + "/" + name, std::ios::binary);
    if (!f) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> Scratch::files() const {
    std::map<std::string, std::string> out;
    DIR* d = ::opendir(path_.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (auto f = file(e->d_name)) out[e->d_name] = *f;
    }
    ::closedir(d);
    return out;
}

void confine_files() {
    // Makes the directory before the calls are redirected, so that a failure to make it shows up
    // here and not in the middle of a run.
    Scratch::get();
    io::platform::os.open = confined_open;
    io::platform::os.remove = confined_remove;
    io::platform::os.exists = confined_exists;
    io::platform::os.open_directory = confined_open_directory;
}

// ---- runs on the console of strings ------------------------------------------

Run on_console(std::string input, bool terminal, const std::function<void()>& code) {
    io::testing::Console& console = io::testing::start(std::move(input), terminal);
    confine_files();
    Run r;
    // A program may end by returning or by an Exit thrown from deep inside it; finish is called on
    // both paths before the output is copied. Other exceptions pass through to the caller.
    try {
        code();
        io::testing::finish();
    } catch (const io::testing::Exit& e) {
        r.exited = true;
        r.status = e.status;
        io::testing::finish();
    }
    r.out = console.out;
    r.err = console.err;
    return r;
}

Run run_program(int (*entry)(int, char**), std::string input, bool terminal) {
    int returned = 0;
    Run r = on_console(std::move(input), terminal, [&] {
        static char name[] = "program";
        char* argv[] = {name, nullptr};
        returned = entry(1, argv);
    });
    // A thrown Exit leaves returned at 0, so the entry's return value counts only when no Exit was
    // caught.
    if (!r.exited) r.status = returned;
    return r;
}

bool usable_file_name(std::string_view name) {
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Clearing first keeps files of the previous run out of this one. Parts with unusable names are
// skipped without an error.
void put_files(const std::map<std::string, std::string>& parts) {
    Scratch& s = Scratch::get();
    s.clear();
    for (const auto& [name, bytes] : parts)
        if (usable_file_name(name)) s.put(name, bytes);
}

// An exact match wins outright. Otherwise a single match by same_file_name is needed: with two
// candidates the name is ambiguous and the result is end(), as for no match.
Files::const_iterator file_for(const Files& files, const std::string& name) {
    if (auto exact = files.find(name); exact != files.end()) return exact;
    auto found = files.end();
    for (auto f = files.begin(); f != files.end(); ++f) {
        if (!io::same_file_name(f->first, name)) continue;
        if (found != files.end()) return files.end();
        found = f;
    }
    return found;
}

// Returns the error number when the whole of err is one well-formed report, and 0 for anything
// else.
int reported_error(std::string_view err) {
    constexpr std::string_view head = "\r\nrun-time error F";
    if (err.substr(0, head.size()) != head || err.size() < head.size() + 4) return 0;
    std::string_view digits = err.substr(head.size(), 4);
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        // Builds the number digit by digit: "0612" goes 0, 6, 61, 612.
        number = number * 10 + (c - '0');
    }
    std::string_view text = error_texts::text(number);
    if (text.empty()) return 0;
    std::string_view rest = err.substr(head.size() + 4);
    constexpr std::string_view contexts[] = {": OPEN(", ": CLOSE(", ": READ(", ": WRITE("};
    bool context = false;
    for (std::string_view c : contexts) context = context || rest.substr(0, c.size()) == c;
    // The message is the number's, or the number's and a reason after ": "
    // (a name that means no single file). The file name before it is any
    // bytes: a name from a damaged file may hold control characters.
    constexpr std::string_view line_end = "\r\n";
    if (!context || rest.size() < line_end.size() || !rest.ends_with(line_end)) return 0;
    std::string message_line = ")\r\n- " + std::string(text);
    // Searched from the back, because the file name earlier in the report may itself contain the
    // same text.
    std::size_t at = rest.rfind(message_line);
    if (at == std::string_view::npos) return 0;
    std::string_view after = rest.substr(at + message_line.size());
    // Drops the closing CRLF, checked above. What is left must be empty or a one-line reason; a
    // further CR or LF would mean more output after the report.
    after.remove_suffix(line_end.size());
    bool reason = after.starts_with(": ") && after.find_first_of("\r\n") == std::string_view::npos;
    return after.empty() || reason ? number : 0;
}

// Status 0 is accepted from a return or an Exit, but status 1 only from an Exit, and then with a
// valid report in err.
void check_specified_end(const Run& r) {
    if (r.status == 0) {
        check(r.err.empty(), "a run that ended with status 0 wrote to standard error", r.err);
        return;
    }
    check(r.exited && r.status == 1,
          "a run ended other than by a stop, a normal end or the error termination",
          "status " + std::to_string(r.status) + (r.exited ? "" : " returned from main"));
    check(reported_error(r.err) != 0, "status 1 without exactly one error report", r.err);
}

}  // namespace fuzz
