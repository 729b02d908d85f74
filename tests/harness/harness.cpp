#include "harness.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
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

const char* windows_programs() { return std::getenv("TALIX_TEST_WINDOWS_PROGRAMS"); }

// The program of the case, or its Windows build.
std::string program_of(const Case& c) {
    const char* dir = windows_programs();
    if (!dir) return c.program;
    return std::string(dir) + "/" + fs::path(c.program).filename().string() + ".exe";
}

}  // namespace

bool console_available(Console c) { return c == Console::pipes || !windows_programs(); }

bool names_apart(const std::vector<std::string>& names) {
    if (!windows_programs()) return true;
    std::set<std::string> folded;
    for (std::string name : names) {
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (!folded.insert(name).second) return false;
    }
    return true;
}

Result run(const Case& c) { return run(c, default_guard); }

Result run(const Case& c, std::chrono::milliseconds guard) {
    Result result;
    Scratch scratch;
    const bool root = geteuid() == 0;

    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const auto& [name, bytes] : c.files) {
        mode_t mode = listed(c.unreadable, name) ? 0000 : listed(c.read_only, name) ? 0444 : 0666;
        write_file(scratch.path, name, bytes, mode);
    }
    for (const auto* names : {&c.read_only, &c.unreadable})
        for (const auto& name : *names) {
            bool known =
                std::any_of(c.files.begin(), c.files.end(), [&](const auto& f) { return f.first == name; });
            if (!known) case_error("file \"" + name + "\" is not among the files");
        }
    if (chmod(scratch.path.c_str(), root ? 0777 : 0755) < 0) setup_failure("chmod " + scratch.path);

    // A child that stops reading must not kill the harness with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);

    const bool terminal = c.console == Console::terminal;
    int child_in = -1, child_out = -1, child_err = -1;  // the child's ends
    int feed_fd = -1, out_fd = -1, err_fd = -1;         // the harness's ends

    int p[2];
    if (pipe2(p, O_CLOEXEC) < 0) setup_failure("pipe");
    err_fd = private_fd(p[0]);
    child_err = private_fd(p[1]);
    if (terminal) {
        termios t = transparent_terminal();
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        int m, s;
        if (openpty(&m, &s, nullptr, &t, &ws) < 0) setup_failure("openpty");
        feed_fd = out_fd = private_fd(m);
        child_in = child_out = private_fd(s);
    } else {
        if (pipe2(p, O_CLOEXEC) < 0) setup_failure("pipe");
        child_in = private_fd(p[0]);
        feed_fd = private_fd(p[1]);
        if (pipe2(p, O_CLOEXEC) < 0) setup_failure("pipe");
        out_fd = private_fd(p[0]);
        child_out = private_fd(p[1]);
    }
    set_nonblocking(feed_fd);
    set_nonblocking(out_fd);
    set_nonblocking(err_fd);

    std::string feed = c.input;
    if (terminal) {
        // A partial last line is handed over by one Ctrl-D; the next one, at the start of a line,
        // is the end of input.
        if (!feed.empty() && feed.back() != '\n') feed += eof_char;
        feed += eof_char;
    }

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
    l.envp = {env_path, env_lang};
    for (const auto& e : c.env) l.envp.push_back(const_cast<char*>(e.c_str()));
    l.envp.push_back(nullptr);
    l.dir = scratch.path.c_str();
    l.terminal = terminal;
    l.drop_root = root;
    l.in = child_in;
    l.out = child_out;
    l.err = child_err;

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) setup_failure("fork");
    if (pid == 0) child(l);

    if (child_in == child_out) child_out = -1;
    close_fd(child_in);
    close_fd(child_out);
    close_fd(child_err);

    const auto deadline = Clock::now() + guard;
    auto drain_deadline = Clock::time_point::max();
    bool killed = false;
    auto kill_child = [&] {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        killed = true;
        result.timed_out = true;
        drain_deadline = Clock::now() + drain_after_kill;
    };

    size_t fed = 0;
    bool feeding = true;
    bool feed_stalled = false;  // the last write found no room: wait a moment before the next
    auto stop_feeding = [&] {
        feeding = false;
        if (!terminal) close_fd(feed_fd);
    };
    if (feed.empty()) stop_feeding();

    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        auto now = Clock::now();
        if (!killed && now >= deadline) kill_child();
        if (killed && now >= drain_deadline) break;

        pollfd fds[3];
        int nfds = 0;
        int feed_slot = -1, out_slot = -1, err_slot = -1;
        bool want_write = feeding && !feed_stalled;
        if (out_open) {
            out_slot = nfds;
            fds[nfds++] = {out_fd, static_cast<short>(POLLIN | (terminal && want_write ? POLLOUT : 0)), 0};
        }
        if (!terminal && want_write) {
            feed_slot = nfds;
            fds[nfds++] = {feed_fd, POLLOUT, 0};
        }
        if (terminal && want_write && out_open) feed_slot = out_slot;
        if (err_open) {
            err_slot = nfds;
            fds[nfds++] = {err_fd, POLLIN, 0};
        }

        auto limit = killed ? drain_deadline : deadline;
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count() + 1;
        if (feeding && feed_stalled) wait = std::min<long long>(wait, 10);
        int ready = poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(std::max<long long>(wait, 0)));
        if (ready < 0 && errno != EINTR) setup_failure("poll");
        if (ready < 0) continue;
        feed_stalled = false;

        if (feeding && (feed_slot < 0 || (fds[feed_slot].revents & (POLLOUT | POLLERR | POLLHUP)))) {
            size_t chunk = std::min<size_t>(feed.size() - fed, 4096);
            ssize_t n = write(feed_fd, feed.data() + fed, chunk);
            if (n > 0) {
                fed += static_cast<size_t>(n);
                if (fed == feed.size()) stop_feeding();
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                feed_stalled = true;
            } else {
                stop_feeding();  // the child has gone or closed its input
            }
        }
        if (out_slot >= 0 && (fds[out_slot].revents & (POLLIN | POLLHUP | POLLERR)))
            out_open = drain(out_fd, result.out);
        if (err_slot >= 0 && (fds[err_slot].revents & (POLLIN | POLLHUP | POLLERR)))
            err_open = drain(err_fd, result.err);
        if (!out_open && feeding) stop_feeding();
    }

    int wstatus = 0;
    for (;;) {
        pid_t w = waitpid(pid, &wstatus, killed ? 0 : WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) setup_failure("waitpid");
        if (Clock::now() >= deadline) {
            kill_child();
            continue;
        }
        usleep(2000);
    }
    result.status = exit_status(wstatus);

    if (!terminal) close_fd(feed_fd);  // on the terminal it is the master, out_fd
    close_fd(out_fd);
    close_fd(err_fd);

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
