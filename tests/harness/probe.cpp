// Probe program for the harness's own tests. Each argument is one command, done in order:
//   tty               "tty:" and 0/1 for isatty of fds 0, 1, 2, then CR LF
//   echo              for each read(2) of standard input "[" bytes "]" CR LF; at end of input "<eof>" CR LF
//   slurp             reads standard input to its end, then "[" all bytes "]<eof>"
//   out:TEXT          TEXT on standard output
//   err:TEXT          TEXT on standard error
//   big:N             N bytes "x" on standard output
//   cat:NAME          "[" contents of file NAME "]"
//   create:NAME:TEXT  creates (or truncates) file NAME holding TEXT
//   fds:NAME          creates file NAME holding 0/1 for whether fds 0, 1, 2 were open before it
//   opens             "opens:" and how many descriptors it could open at once, CR LF (all closed again)
//   write:NAME        "write NAME: ok" or "write NAME: denied" (opening for writing), CR LF
//   pwd               the current directory
//   env               every environment entry, each followed by LF, in byte order (a wrapper
//                     may pass them in another: qemu-user reverses them)
//   exit:N            exits with status N
//   signal:N          raises signal N
//   sleep             sleeps forever
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

void put(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n <= 0) _exit(90);
        done += static_cast<size_t>(n);
    }
}

bool starts(const std::string& s, const char* prefix, std::string& rest) {
    size_t n = std::strlen(prefix);
    if (s.compare(0, n, prefix) != 0) return false;
    rest = s.substr(n);
    return true;
}

void echo(bool per_read) {
    std::string all;
    char buf[8192];
    for (;;) {
        ssize_t n = read(0, buf, sizeof buf);
        if (n < 0) {
            put(1, "<error>\r\n");
            return;
        }
        if (n == 0) break;
        if (per_read)
            put(1, "[" + std::string(buf, static_cast<size_t>(n)) + "]\r\n");
        else
            all.append(buf, static_cast<size_t>(n));
    }
    put(1, per_read ? "<eof>\r\n" : "[" + all + "]<eof>");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], rest;
        if (a == "tty") {
            std::string s = "tty:";
            for (int fd = 0; fd < 3; ++fd) s += isatty(fd) ? '1' : '0';
            put(1, s + "\r\n");
        } else if (a == "echo" || a == "slurp") {
            echo(a == "echo");
        } else if (starts(a, "out:", rest)) {
            put(1, rest);
        } else if (starts(a, "err:", rest)) {
            put(2, rest);
        } else if (starts(a, "big:", rest)) {
            put(1, std::string(std::strtoul(rest.c_str(), nullptr, 10), 'x'));
        } else if (starts(a, "cat:", rest)) {
            int fd = open(rest.c_str(), O_RDONLY);
            std::string s;
            char buf[4096];
            ssize_t n;
            while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
            put(1, fd < 0 ? "cat " + rest + ": failed" : "[" + s + "]");
            if (fd >= 0) close(fd);
        } else if (starts(a, "create:", rest)) {
            size_t colon = rest.find(':');
            std::string name = rest.substr(0, colon), text = rest.substr(colon + 1);
            int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(91);
            put(fd, text);
            close(fd);
        } else if (starts(a, "fds:", rest)) {
            std::string s;
            for (int fd = 0; fd < 3; ++fd) s += fcntl(fd, F_GETFD) >= 0 ? '1' : '0';
            int fd = open(rest.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(91);
            put(fd, s);
            close(fd);
        } else if (a == "opens") {
            int first = -1, n = 0;
            for (int fd; n < 4096 && (fd = open("/dev/null", O_RDONLY)) >= 0; ++n)
                if (first < 0) first = fd;
            for (int i = 0; i < n; ++i) close(first + i);
            put(1, "opens:" + std::to_string(n) + "\r\n");
        } else if (starts(a, "write:", rest)) {
            int fd = open(rest.c_str(), O_WRONLY);
            put(1, "write " + rest + (fd >= 0 ? ": ok\r\n" : ": denied\r\n"));
            if (fd >= 0) close(fd);
        } else if (a == "pwd") {
            char buf[4096];
            put(1, getcwd(buf, sizeof buf) != nullptr ? buf : "<no cwd>");
        } else if (a == "env") {
            std::vector<std::string> entries;
            for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
            std::sort(entries.begin(), entries.end());
            for (const std::string& e : entries) put(1, e + "\n");
        } else if (starts(a, "exit:", rest)) {
            _exit(std::atoi(rest.c_str()));
        } else if (starts(a, "signal:", rest)) {
            raise(std::atoi(rest.c_str()));
        } else if (a == "sleep") {
            for (;;) pause();
        } else {
            put(2, "probe: unknown command " + a + "\n");
            return 99;
        }
    }
    return 0;
}
