// For the fuzz targets: the inspector reads files, so each input is written
// into a scratch directory of the process first, and the report goes nowhere.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace inspect::fuzz {

// Made at the first input, removed with everything in it when the process ends.
inline const std::string& scratch_dir() {
    struct Dir {
        std::string path;
        Dir() {
            char templ[] = "/tmp/talix-inspect-fuzz-XXXXXX";
            if (!mkdtemp(templ)) std::abort();
            path = templ;
        }
        ~Dir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Dir dir;
    return dir.path;
}

inline std::string put_file(std::string_view name, std::string_view bytes) {
    const std::string path = scratch_dir() + "/" + std::string(name);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) std::abort();
    return path;
}

inline std::ostream& nowhere() {
    struct Null : std::streambuf {
        int overflow(int c) override { return c; }
    };
    static Null buf;
    static std::ostream out(&buf);
    return out;
}

// A report on any bytes ends with a status of 0 or 1: the file was readable.
inline void expect_report(int status) {
    if (status != 0 && status != 1) std::abort();
}

}  // namespace inspect::fuzz
