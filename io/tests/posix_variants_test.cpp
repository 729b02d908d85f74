// The mechanisms that POSIX systems do in ways of their own, held to the
// one contract of the table's entries. This file is built once with each
// variant: Linux's calls, and the portable ones that other systems build.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "io/detail/platform/this_system.hpp"

namespace sys = talix::io::platform::this_system;

namespace {

class PosixVariant : public testing::Test {
   protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "talix-posix-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void make(const std::string& name) const { std::filesystem::create_directory(dir / name); }

    std::filesystem::path dir;
};

// Every name and how often it came, reading `handle` to its end in reads of
// `buffer` bytes; -1 under "" for a failed read.
std::map<std::string, int> names_read(int handle, std::size_t buffer) {
    std::vector<char> buf(buffer);
    std::map<std::string, int> names;
    long n;
    while ((n = sys::read_directory(handle, buf.data(), buffer)) > 0) {
        EXPECT_EQ(buf[n - 1], '\0');
        for (long at = 0; at < n;) {
            std::string name(buf.data() + at);
            ++names[name];
            at += static_cast<long>(name.size()) + 1;
        }
    }
    if (n < 0) names[""] = -1;
    return names;
}

std::map<std::string, int> every_name(const std::filesystem::path& dir, std::size_t buffer) {
    int handle = sys::open_directory(dir.c_str());
    EXPECT_GE(handle, 0);
    std::map<std::string, int> names = names_read(handle, buffer);
    EXPECT_EQ(sys::close_directory(handle), 0);
    return names;
}

TEST_F(PosixVariant, EveryNameOnceWhateverTheBuffer) {
    std::map<std::string, int> made = {{".", 1}, {"..", 1}};
    for (int i = 0; i < 300; ++i) {
        std::string name = "n" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x');
        make(name);
        made[name] = 1;
    }
    for (std::size_t buffer : {8192, 256}) EXPECT_EQ(every_name(dir, buffer), made) << buffer;
}

// A buffer too small for the next name is a failure, never the end: the
// names after it would be lost without a word.
TEST_F(PosixVariant, ABufferTooSmallForANameFails) {
    make("a-longer-name");
    EXPECT_EQ(every_name(dir, 4)[""], -1);
}

TEST_F(PosixVariant, DirectoriesReadSideBySideAndAgain) {
    make("a");
    make("b");
    make("a/in-a");
    make("b/in-b");
    for (int round = 0; round < 50; ++round) {
        int a = sys::open_directory((dir / "a").c_str());
        int b = sys::open_directory((dir / "b").c_str());
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_EQ(names_read(b, 8192), (std::map<std::string, int>{{".", 1}, {"..", 1}, {"in-b", 1}}));
        EXPECT_EQ(names_read(a, 8192), (std::map<std::string, int>{{".", 1}, {"..", 1}, {"in-a", 1}}));
        EXPECT_EQ(sys::close_directory(a), 0);
        EXPECT_EQ(sys::close_directory(b), 0);
    }
    EXPECT_LT(sys::open_directory((dir / "none").c_str()), 0);
}

// More bytes than one call of the system gives: every part is filled.
TEST_F(PosixVariant, RandomFillsEveryByte) {
    std::vector<unsigned char> bytes(1024, 0);
    sys::random(bytes.data(), bytes.size());
    for (std::size_t part = 0; part < bytes.size(); part += 128)
        EXPECT_FALSE(std::all_of(bytes.begin() + part, bytes.begin() + part + 128, [](unsigned char b) {
            return b == 0;
        })) << part;
}

}  // namespace
