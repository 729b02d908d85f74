/*
 * Gives each file test a directory of its own and lets a test watch the layer's positioned reads.
 * SetUp makes the scratch directory current, so the file helpers take names relative to it, and
 * TearDown moves back before removing it. A ReadLog replaces the pread entry in the platform's
 * table of calls and puts the old one back when it dies.
 */
#include "fixtures.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "io/detail/platform.hpp"

namespace io = talix::io;

namespace io_test {

std::string visible(std::string_view bytes) {
    std::string s;
    // Unsigned, so that a byte such as 0xC9 indexes the digits with 12 and 9 and not with a
    // negative number.
    for (unsigned char c : bytes) {
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else if (c < 0x20 || c >= 0x7f)
            s += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else
            s += static_cast<char>(c);
    }
    return s;
}

void FileLayer::SetUp() {
    dir_ = io::testing::scratch_directory("io_test.");
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
}

void FileLayer::TearDown() {
    // This override replaces Layer's, so it must end the layer itself, while the directory still
    // exists.
    end();
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
}

std::string FileLayer::contents(const char* name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void FileLayer::make(const char* name, std::string_view bytes) {
    std::ofstream f(name, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileLayer::there(const char* name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

namespace {
// Shared by the whole process, so only one ReadLog may live at a time: a second would save
// logged_pread as the real call, which would then call itself without end.
ReadLog* log_in_use = nullptr;
long (*real_pread)(int, void*, std::size_t, std::int64_t) = nullptr;
long logged_pread(int fd, void* p, std::size_t n, std::int64_t at) {
    log_in_use->reads.emplace_back(at, n);
    return real_pread(fd, p, n, at);
}
}  // namespace

ReadLog::ReadLog() {
    log_in_use = this;
    real_pread = io::platform::os.pread;
    io::platform::os.pread = logged_pread;
}

ReadLog::~ReadLog() {
    io::platform::os.pread = real_pread;
    log_in_use = nullptr;
}

}  // namespace io_test
