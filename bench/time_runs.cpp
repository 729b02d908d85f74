// time_runs: runs commands in turn, A B A B ..., and prints for each its
// median, lowest and highest wall time and its peak memory, and for each
// command after the first the ratio first/that command, taken pair by pair.
//
//   time_runs -n RUNS [-w WARMUPS] SPEC [--vs SPEC]...
//   SPEC: [--label L] [-C DIR] [-i STDIN] [-o STDOUT] [--env NAME=VALUE]...
//         [--copy SRC DST]... [--rm FILE]... [--same FILE EXPECTED]... [--lines FILE N]
//         -- PROGRAM ARG...
//
// --env sets a variable of the program's environment, or with NAME alone
// removes it; the others are as time_runs has them.
//
// --copy and --rm are done, and the output of the run before removed, before
// every run; --same (the two files are equal)
// and --lines (FILE has N line ends) checked after every run, all outside the
// timing. A run that exits with a status other than 0, or fails a check, ends
// time_runs with status 1: a fast wrong answer never counts.
//
// Output, one line each:  run LABEL MEDIAN_MS MIN_MS MAX_MS PEAK_KB
//                         ratio LABEL_A LABEL_B MEDIAN MIN MAX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Spec {
    std::string label, dir = ".", in = "/dev/null", out = "/dev/null";
    std::vector<std::pair<std::string, std::string>> copies, same;
    std::vector<std::string> removes, env;
    std::string lines_file;
    long lines = -1;
    std::vector<std::string> argv;
    std::vector<double> ms;
    std::vector<long> peak_kb;
};

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "time_runs: " << what << "\n";
    std::exit(1);
}

std::string path_in(const Spec& s, const std::string& p) {
    return std::filesystem::path(p).is_absolute() ? p : (std::filesystem::path(s.dir) / p).string();
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

void prepare(const Spec& s) {
    for (const auto& [from, to] : s.copies)
        std::filesystem::copy_file(path_in(s, from), path_in(s, to),
                                   std::filesystem::copy_options::overwrite_existing);
    for (const auto& f : s.removes) std::filesystem::remove(path_in(s, f));
    // The previous run's output goes before the timing starts: truncating a
    // large file is no part of the run being timed.
    if (s.out != "/dev/null") std::filesystem::remove(s.out);
}

void check(const Spec& s) {
    for (const auto& [file, expected] : s.same)
        if (contents(path_in(s, file)) != contents(path_in(s, expected)))
            fail(s.label + ": " + file + " is not as expected (" + expected + ")");
    if (s.lines >= 0) {
        std::string text = contents(path_in(s, s.lines_file));
        long n = std::count(text.begin(), text.end(), '\n');
        if (n != s.lines)
            fail(s.label + ": " + s.lines_file + " has " + std::to_string(n) + " lines, not " +
                 std::to_string(s.lines));
    }
}

void redirect(const std::string& path, int fd, int flags) {
    int f = ::open(path.c_str(), flags, 0644);
    if (f < 0 || ::dup2(f, fd) < 0) _exit(126);
    ::close(f);
}

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void run_once(Spec& s, bool counted) {
    prepare(s);
    std::vector<char*> args;
    for (auto& a : s.argv) args.push_back(a.data());
    args.push_back(nullptr);
    double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        if (::chdir(s.dir.c_str()) < 0) _exit(126);
        redirect(s.in, 0, O_RDONLY);
        redirect(s.out, 1, O_WRONLY | O_CREAT | O_TRUNC);
        redirect("/dev/null", 2, O_WRONLY);
        for (auto& e : s.env) {
            if (e.find('=') == std::string::npos ? ::unsetenv(e.c_str()) : ::putenv(e.data())) _exit(126);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) < 0) fail("wait4");
    double elapsed = now_ms() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(s.label + ": exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    check(s);
    if (counted) {
        s.ms.push_back(elapsed);
        s.peak_kb.push_back(ru.ru_maxrss);
    }
}

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, warmups = 1;
    std::vector<Spec> specs(1);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (++i >= argc) fail("missing value after " + a);
            return argv[i];
        };
        Spec& s = specs.back();
        if (a == "-n")
            runs = std::stoi(next());
        else if (a == "-w")
            warmups = std::stoi(next());
        else if (a == "--vs")
            specs.emplace_back();
        else if (a == "--label")
            s.label = next();
        else if (a == "-C")
            s.dir = next();
        else if (a == "-i")
            s.in = next();
        else if (a == "-o")
            s.out = next();
        else if (a == "--env")
            s.env.push_back(next());
        else if (a == "--rm")
            s.removes.push_back(next());
        else if (a == "--copy") {
            std::string from = next();
            s.copies.emplace_back(from, next());
        } else if (a == "--same") {
            std::string file = next();
            s.same.emplace_back(file, next());
        } else if (a == "--lines") {
            s.lines_file = next();
            s.lines = std::stol(next());
        } else if (a == "--") {
            while (++i < argc && std::string(argv[i]) != "--vs") s.argv.push_back(argv[i]);
            if (i < argc) specs.emplace_back();
        } else {
            fail("unknown option " + a);
        }
    }
    for (Spec& s : specs) {
        if (s.argv.empty()) fail("a command is missing");
        s.argv[0] = std::filesystem::absolute(s.argv[0]).string();
        s.dir = std::filesystem::absolute(s.dir).string();
        if (s.label.empty()) s.label = std::filesystem::path(s.argv[0]).filename().string();
        s.in = path_in(s, s.in);
        s.out = path_in(s, s.out);
    }
    for (int r = 0; r < warmups + runs; ++r)
        for (Spec& s : specs) run_once(s, r >= warmups);
    for (const Spec& s : specs)
        std::printf("run %s %.3f %.3f %.3f %ld\n", s.label.c_str(), median(s.ms),
                    *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()),
                    median(s.peak_kb));
    for (std::size_t k = 1; k < specs.size(); ++k) {
        std::vector<double> ratios;
        for (int r = 0; r < runs; ++r) ratios.push_back(specs[0].ms[r] / specs[k].ms[r]);
        std::printf("ratio %s %s %.3f %.3f %.3f\n", specs[0].label.c_str(), specs[k].label.c_str(),
                    median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    return 0;
}
