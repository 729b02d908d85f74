#include "harness.hpp"

#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace harness {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr uid_t nobody_uid = 65534;
constexpr gid_t nobody_gid = 65534;
constexpr char eof_char = 0x04;  // Ctrl-D, the terminal's end-of-file character
// After the kill, how long the pipes may still take to close (a descendant may hold them).
constexpr std::chrono::milliseconds drain_after_kill{2000};

[[noreturn]] void setup_failure(const std::string& what, int err = errno) {
    std::fprintf(stderr, "harness: %s: %s\n", what.c_str(), std::strerror(err));
    std::fflush(stderr);
    std::abort();
}

[[noreturn]] void case_error(const std::string& what) {
    std::fprintf(stderr, "harness: bad test case: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Keeps the harness's fds away from 0, 1 and 2 (the child's dup2 targets) and out of the child.
int private_fd(int fd) {
    if (fd < 0) setup_failure("fd");
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (moved < 0) setup_failure("fcntl F_DUPFD_CLOEXEC");
    close(fd);
    return moved;
}

void set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) setup_failure("fcntl O_NONBLOCK");
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

struct Scratch {
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/talix-harness-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) setup_failure("mkdtemp");
        path = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// A directory of the case, open to the program as the scratch directory is.
void make_directory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) < 0 && errno != EEXIST) setup_failure("mkdir " + path);
    if (chmod(path.c_str(), geteuid() == 0 ? 0777 : 0755) < 0) setup_failure("chmod " + path);
}

// "sub/name" is a file in the directory "sub", made first; "sub/" is the
// directory alone.
void write_file(const std::string& dir, const std::string& name, const std::string& bytes, mode_t mode) {
    std::size_t at = 0;
    for (std::size_t slash; (slash = name.find('/', at)) != std::string::npos; at = slash + 1) {
        std::string part = name.substr(at, slash - at);
        if (part.empty() || part == "." || part == "..") case_error("file name \"" + name + "\"");
        make_directory(dir + "/" + name.substr(0, slash));
    }
    std::string last = name.substr(at);
    if (at > 0 && last.empty()) return;
    if (last.empty() || last == "." || last == "..") case_error("file name \"" + name + "\"");
    std::string path = dir + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) setup_failure("create " + path);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) setup_failure("write " + path);
        done += static_cast<size_t>(n);
    }
    if (fchmod(fd, mode) < 0) setup_failure("chmod " + path);
    close(fd);
}

// Under `prefix` ("sub/" inside a subdirectory), which names the directory itself.
void collect_files(const std::string& dir, const std::string& prefix,
                   std::map<std::string, std::string>& files) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code sec;
        const fs::file_status st = entry.symlink_status(sec);
        const std::string name = prefix + entry.path().filename().string();
        if (fs::is_directory(st)) {
            files[name + "/"] = "";
            collect_files(entry.path().string(), name + "/", files);
        }
        if (!fs::is_regular_file(st)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

// Whether user nobody can start the file: it and every directory on the way
// to it let others through.
bool others_can_run(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    struct stat st;
    if (ec || stat(p.c_str(), &st) < 0 || !(st.st_mode & S_IXOTH)) return false;
    for (fs::path d = p.parent_path();; d = d.parent_path()) {
        if (stat(d.c_str(), &st) < 0 || !(st.st_mode & S_IXOTH)) return false;
        if (d == d.root_path()) return true;
    }
}

// The program as user nobody can start it: itself, or a copy in a directory
// of the harness's own (a build tree in a private directory is out of reach).
const std::string& runnable(const std::string& program) {
    static Scratch bin;
    static std::map<std::string, std::string> copies;
    auto [it, fresh] = copies.try_emplace(program, program);
    std::error_code missing;
    if (fresh && fs::exists(program, missing) && !others_can_run(program)) {
        it->second =
            bin.path + "/" + std::to_string(copies.size()) + "-" + fs::path(program).filename().string();
        std::error_code ec;
        fs::copy_file(program, it->second, ec);
        if (ec || chmod(it->second.c_str(), 0755) < 0 || chmod(bin.path.c_str(), 0755) < 0)
            setup_failure("copy " + program, ec ? ec.value() : errno);
    }
    return it->second;
}

// ---- write the files ---------------------------------------------------------------------------

void write_files(const Case& c, const std::string& dir, bool root) {
    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const auto& [name, bytes] : c.files) {
        mode_t mode = listed(c.unreadable, name) ? 0000 : listed(c.read_only, name) ? 0444 : 0666;
        write_file(dir, name, bytes, mode);
    }
    for (const auto* names : {&c.read_only, &c.unreadable})
        for (const auto& name : *names) {
            bool known =
                std::any_of(c.files.begin(), c.files.end(), [&](const auto& f) { return f.first == name; });
            if (!known) case_error("file \"" + name + "\" is not among the files");
        }
    if (chmod(dir.c_str(), root ? 0777 : 0755) < 0) setup_failure("chmod " + dir);
}

// ---- open the console --------------------------------------------------------------------------

// The child's standard streams and the harness's ends of them; -1 where the harness has none.
struct Ends {
    bool terminal = false;
    int child_in = -1, child_out = -1, child_err = -1;  // become the child's fds 0, 1, 2
    int feed = -1, out = -1, err = -1;                  // the harness writes to feed, reads out and err
};

void open_pipe(int& read_end, int& write_end) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) < 0) setup_failure("pipe");
    read_end = private_fd(p[0]);
    write_end = private_fd(p[1]);
}

termios transparent_terminal() {
    termios t{};
    t.c_iflag = 0;  // no ICRNL, INLCR, IGNCR, IXON, ISTRIP: input bytes pass unchanged
    t.c_oflag = 0;  // no OPOST: output bytes pass unchanged
    t.c_cflag = CS8 | CREAD | CLOCAL;
    t.c_lflag = ICANON;  // line at a time; no echo, no signal characters, no extensions
    for (cc_t& c : t.c_cc) c = _POSIX_VDISABLE;
    t.c_cc[VEOF] = eof_char;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

void open_terminal(Ends& e) {
    termios t = transparent_terminal();
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int m, s;
    if (openpty(&m, &s, nullptr, &t, &ws) < 0) setup_failure("openpty");
    e.feed = e.out = private_fd(m);
    e.child_in = e.child_out = private_fd(s);
}

// A stream of the child's on a file, opened as the shell's ">" opens it (a plain name is a file
// of the scratch directory), or on a pipe whose reading end is closed.
int redirected(const std::string& file, const std::string& dir) {
    int fd;
    if (file.empty()) {
        int unread;
        open_pipe(unread, fd);
        close(unread);
        return fd;
    }
    std::string path = file.find('/') == std::string::npos ? dir + "/" + file : file;
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) setup_failure("open " + path);
    return private_fd(fd);
}

Ends open_console(const Case& c, const std::string& dir) {
    Ends e;
    e.terminal = c.console == Console::terminal;
    open_pipe(e.err, e.child_err);
    if (e.terminal) {
        open_terminal(e);
    } else {
        open_pipe(e.child_in, e.feed);
        open_pipe(e.out, e.child_out);
    }
    if (!c.out_file.empty() && c.out_reader_gone) case_error("out_file together with out_reader_gone");
    if (!c.out_file.empty() || c.out_reader_gone) {
        // On the terminal the master stays read: it tells when the child has let go of it.
        if (!e.terminal) {
            close_fd(e.out);
            close_fd(e.child_out);
        }
        e.child_out = redirected(c.out_file, dir);
    }
    if (!c.err_file.empty()) {
        close_fd(e.err);
        close_fd(e.child_err);
        e.child_err = redirected(c.err_file, dir);
    }
    for (int fd : {e.feed, e.out, e.err})
        if (fd >= 0) set_nonblocking(fd);
    return e;
}

// ---- launch ------------------------------------------------------------------------------------

// Everything the child needs, prepared before fork: between fork and exec only
// async-signal-safe calls are made.
struct Launch {
    const char* program;
    std::vector<char*> argv;
    std::vector<char*> envp;
    const char* dir;
    bool terminal;
    bool drop_root;
    int in, out, err;  // become fds 0, 1, 2
    const std::vector<int>* closed;
    const std::vector<Limit>* limits;
    int inherited;
};

void write_all_raw(int fd, const char* s, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

[[noreturn]] void child_fail(const char* what, const char* program) {
    int e = errno;
    char num[16];
    int i = sizeof num;
    num[--i] = '\0';
    do num[--i] = static_cast<char>('0' + e % 10);
    while ((e /= 10) > 0 && i > 0);
    const char* parts[] = {"harness: cannot start ", program, ": ", what, " failed, errno ", num + i, "\n"};
    for (const char* p : parts) write_all_raw(2, p, std::strlen(p));
    _exit(127);
}

[[noreturn]] void child(const Launch& l) {
    if (setsid() < 0) child_fail("setsid", l.program);
    if (l.terminal && ioctl(l.in, TIOCSCTTY, 0) < 0) child_fail("TIOCSCTTY", l.program);
    if (dup2(l.in, 0) < 0 || dup2(l.out, 1) < 0 || dup2(l.err, 2) < 0) child_fail("dup2", l.program);
    close_range(3, ~0U, 0);
    // Before the limits: a limit below them leaves them open, as it does a parent's.
    for (int i = 0; i < l.inherited; ++i)
        if (open("/dev/null", O_RDONLY) < 0) child_fail("open /dev/null", l.program);
    for (const Limit& limit : *l.limits) {
        rlimit r{limit.value, limit.value};
        if (setrlimit(limit.resource, &r) < 0) child_fail("setrlimit", l.program);
    }

    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    if (chdir(l.dir) < 0) child_fail("chdir", l.program);
    umask(022);
    if (l.drop_root) {
        if (setgroups(0, nullptr) < 0) child_fail("setgroups", l.program);
        if (setgid(nobody_gid) < 0) child_fail("setgid", l.program);
        if (setuid(nobody_uid) < 0) child_fail("setuid", l.program);
    }
    for (int fd : *l.closed) close(fd);  // last: a failure above is still reported
    execve(l.program, l.argv.data(), l.envp.data());
    child_fail("exec", l.program);
}

int exit_status(int wstatus) {
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
    return -1;
}

// Reads what is there; false once the stream has ended (EOF, or EIO on a pty master whose
// slave side is closed everywhere).
bool drain(int fd, std::string& sink) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            sink.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

// The words of TALIX_TEST_WRAPPER, the first one resolved through PATH.
std::vector<std::string> wrapper_words() {
    std::vector<std::string> words;
    const char* w = std::getenv("TALIX_TEST_WRAPPER");
    if (!w) return words;
    std::string text = w;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty() || words[0].find('/') != std::string::npos) return words;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(at, end - at) + "/" + words[0];
        if (access(candidate.c_str(), X_OK) == 0) {
            words[0] = candidate;
            break;
        }
        at = end + 1;
    }
    return words;
}

const char* windows_programs_folder() { return std::getenv("TALIX_TEST_WINDOWS_PROGRAMS"); }

// The program of the case, or its Windows build.
std::string program_of(const Case& c) {
    const char* dir = windows_programs_folder();
    if (!dir) return c.program;
    return std::string(dir) + "/" + fs::path(c.program).filename().string() + ".exe";
}

pid_t launch(const Case& c, const std::string& dir, const Ends& e, bool root) {
    for (int fd : c.closed)
        if (fd < 0 || fd > 2) case_error("closed descriptor " + std::to_string(fd));
    Launch l;
    std::vector<std::string> wrapper = wrapper_words();
    const std::string wanted = program_of(c);
    const std::string& program = root ? runnable(wanted) : wanted;
    l.program = wrapper.empty() ? program.c_str() : wrapper[0].c_str();
    for (auto& w : wrapper) l.argv.push_back(w.data());
    l.argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : c.args) l.argv.push_back(const_cast<char*>(a.c_str()));
    l.argv.push_back(nullptr);
    static char env_path[] = "PATH=/usr/bin:/bin";
    static char env_lang[] = "LANG=C";
    // A case's entry takes the place of a fixed one of the same name.
    for (char* fixed : {env_path, env_lang}) {
        std::string_view name(fixed, std::strchr(fixed, '=') - fixed + 1);
        if (std::none_of(c.env.begin(), c.env.end(),
                         [&](const std::string& v) { return v.starts_with(name); }))
            l.envp.push_back(fixed);
    }
    for (const auto& v : c.env) l.envp.push_back(const_cast<char*>(v.c_str()));
    l.envp.push_back(nullptr);
    l.dir = dir.c_str();
    l.terminal = e.terminal;
    l.drop_root = root;
    l.in = e.child_in;
    l.out = e.child_out;
    l.err = e.child_err;
    l.closed = &c.closed;
    l.limits = &c.limits;
    l.inherited = c.inherited;

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) setup_failure("fork");
    if (pid == 0) child(l);
    return pid;
}

// The child's ends, once it has its own copies.
void close_child_ends(Ends& e) {
    if (e.child_out == e.child_in) e.child_out = -1;
    close_fd(e.child_in);
    close_fd(e.child_out);
    close_fd(e.child_err);
}

// ---- pump --------------------------------------------------------------------------------------

// The hang guard: the child is killed when its time is up, or once its output holds
// `kill_at_output`, and its pipes get a while longer.
struct Guard {
    pid_t pid;
    Clock::time_point deadline;
    std::string_view kill_at_output;
    Clock::time_point drain_deadline = Clock::time_point::max();
    bool killed = false;

    void kill_child() {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        killed = true;
        drain_deadline = Clock::now() + drain_after_kill;
    }
    // False once the pipes have had their time after the kill.
    bool in_time() {
        auto now = Clock::now();
        if (!killed && now >= deadline) kill_child();
        return !(killed && now >= drain_deadline);
    }
    int poll_wait(bool feed_stalled) const {
        auto limit = killed ? drain_deadline : deadline;
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count() + 1;
        if (feed_stalled) wait = std::min<long long>(wait, 10);
        return static_cast<int>(std::max<long long>(wait, 0));
    }
};

// Standard input as the child is to read it.
struct Feed {
    std::string bytes;
    size_t fed = 0;
    bool on = true;
    bool stalled = false;  // the last write found no room: wait a moment before the next
};

std::string feed_bytes(const Case& c) {
    std::string feed = c.input;
    if (c.console == Console::terminal) {
        // A partial last line is handed over by one Ctrl-D; the next one, at the start of a line,
        // is the end of input.
        if (!feed.empty() && feed.back() != '\n') feed += eof_char;
        feed += eof_char;
    }
    return feed;
}

void stop_feeding(Ends& e, Feed& f) {
    f.on = false;
    if (!e.terminal) close_fd(e.feed);  // on the terminal it is the master, read as `out`
}

void feed_some(Ends& e, Feed& f) {
    size_t chunk = std::min<size_t>(f.bytes.size() - f.fed, 4096);
    ssize_t n = write(e.feed, f.bytes.data() + f.fed, chunk);
    if (n > 0) {
        f.fed += static_cast<size_t>(n);
        if (f.fed == f.bytes.size()) stop_feeding(e, f);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        f.stalled = true;
    } else {
        stop_feeding(e, f);  // the child has gone or closed its input
    }
}

int add_poll(pollfd* fds, int& n, int fd, short events) {
    if (fd < 0) return -1;
    fds[n] = {fd, events, 0};
    return n++;
}

bool ready(const pollfd* fds, int slot, short events) { return slot >= 0 && (fds[slot].revents & events); }

// Feeds standard input and reads standard output and error until the child lets go of them.
void pump(Ends& e, Feed& f, Guard& g, Result& r) {
    if (f.bytes.empty()) stop_feeding(e, f);
    while ((e.out >= 0 || e.err >= 0 || f.on) && g.in_time()) {
        pollfd fds[3];
        int n = 0;
        int feed_slot = add_poll(fds, n, f.on && !f.stalled ? e.feed : -1, POLLOUT);
        int out_slot = add_poll(fds, n, e.out, POLLIN);
        int err_slot = add_poll(fds, n, e.err, POLLIN);
        bool retry = f.on && f.stalled;
        int got = poll(fds, static_cast<nfds_t>(n), g.poll_wait(retry));
        if (got < 0 && errno != EINTR) setup_failure("poll");
        if (got < 0) continue;
        f.stalled = false;

        if (f.on && (retry || ready(fds, feed_slot, POLLOUT | POLLERR | POLLHUP))) feed_some(e, f);
        const short in = POLLIN | POLLHUP | POLLERR;
        if (ready(fds, out_slot, in) && !drain(e.out, r.out)) {
            if (f.on) stop_feeding(e, f);  // the terminal's slave has been let go
            if (e.feed == e.out) e.feed = -1;
            close_fd(e.out);
        }
        if (!g.killed && !g.kill_at_output.empty() && r.out.find(g.kill_at_output) != std::string::npos)
            g.kill_child();
        if (ready(fds, err_slot, in) && !drain(e.err, r.err)) close_fd(e.err);
    }
}

// ---- reap --------------------------------------------------------------------------------------

int reap(Guard& g) {
    int wstatus = 0;
    for (;;) {
        pid_t w = waitpid(g.pid, &wstatus, g.killed ? 0 : WNOHANG);
        if (w == g.pid) return exit_status(wstatus);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) setup_failure("waitpid");
        if (Clock::now() >= g.deadline) {
            g.kill_child();
            continue;
        }
        usleep(2000);
    }
}

}  // namespace

bool windows_programs() { return windows_programs_folder() != nullptr; }

bool console_available(Console c) { return c == Console::pipes || !windows_programs_folder(); }

bool system_has_character_set(const char* name) {
    iconv_t cd = iconv_open(name, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

bool drives_refused() { return !windows_programs_folder(); }

bool names_apart(const std::vector<std::string>& names) {
    if (!windows_programs_folder()) return true;
    std::set<std::string> folded;
    for (std::string name : names) {
        // A backslash separates directories there: no file has one in its name.
        if (name.find('\\') != std::string::npos) return false;
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (!folded.insert(name).second) return false;
    }
    return true;
}

Result run(const Case& c) { return run_until_output(c, {}); }

Result run_until_output(const Case& c, std::string_view kill_at_output) {
    Scratch scratch;
    const bool root = geteuid() == 0;
    write_files(c, scratch.path, root);
    // A child that stops reading must not kill the harness with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    Ends ends = open_console(c, scratch.path);
    Feed feed{feed_bytes(c)};
    Guard g{launch(c, scratch.path, ends, root), Clock::now() + default_guard, kill_at_output};
    close_child_ends(ends);

    Result result;
    pump(ends, feed, g, result);
    result.status = reap(g);
    result.timed_out = g.killed;
    if (ends.feed == ends.out) ends.feed = -1;
    close_fd(ends.feed);
    close_fd(ends.out);
    close_fd(ends.err);
    collect_files(scratch.path, "", result.files);
    return result;
}

std::string visible(std::string_view bytes) {
    std::string s;
    s.reserve(bytes.size());
    for (unsigned char b : bytes) {
        switch (b) {
            case '\r':
                s += "\\r";
                break;
            case '\n':
                s += "\\n";
                break;
            case '\t':
                s += "\\t";
                break;
            default:
                if (b < 0x20 || b == 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", b);
                    s += hex;
                } else {
                    s += static_cast<char>(b);
                }
        }
    }
    return s;
}

}  // namespace harness
