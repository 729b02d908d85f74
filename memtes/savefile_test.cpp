/*
 * Checks the save file routines against real files, looking at both the status they report and the
 * bytes left on disk. The fixture moves into a scratch directory, so the relative names in the
 * tests resolve there, and its helpers pass one shared unit number to MOPEN and MCLOSE. That unit
 * and the global dpath outlive a single call, so each row closes the unit before the next one
 * opens it.
 */
#include "memtes/savefile.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support.hpp"

namespace io = talix::io;

namespace fs = std::filesystem;

namespace {

std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// A file that cannot be opened reads as an empty string.
std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The temporary stream closes at the end of the statement, so the bytes are written before the
// routine under test opens the file.
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Each test works in a directory of its own.
class SaveFile : public ::testing::Test {
   protected:
    void SetUp() override {
        dir_ = io::testing::scratch_directory("savefile_test.");
        old_ = fs::current_path();
        fs::current_path(dir_);
        dpath = io::Chars<30>();
    }
    void TearDown() override {
        std::int16_t ierr = 0;
        // A test that stops early can leave the unit connected, so it is closed before its
        // directory goes.
        MCLOSE(unit, ierr);
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    std::int16_t open(std::string_view name, std::string_view stat, std::int16_t nword) {
        // Starts at a value MOPEN never reports, so a status left unset fails the test.
        std::int16_t ierr = -1;
        MOPEN(name, unit, stat, nword, ierr);
        return ierr;
    }
    std::int16_t close() {
        std::int16_t ierr = -1;
        MCLOSE(unit, ierr);
        return ierr;
    }
    std::int16_t unit = 20;
    fs::path dir_, old_;
};

TEST_F(SaveFile, NameIsDpathThenFnameUpToItsFirstBlank) {
    const std::string full_dpath = std::string(29, 'd') + "/";
    struct Row {
        std::string fname, dpath, name, opened;
    } rows[] = {
        {"POOL.SAV      ", "", "POOL.SAV", "POOL.SAV"},
        {"POOL SAV", "", "POOL", "POOL"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {" POOL", "x", "", "x"},
        {"POOL.SAV", full_dpath, "POOL.SAV", full_dpath + "POOL.SAV"},
        // The blanks between the directory and the name belong to neither.
        {"POOL.SAV", "sub/", "POOL.SAV", "sub/POOL.SAV"},
    };
    fs::create_directory(std::string(29, 'd'));
    fs::create_directory("sub");
    for (const Row& r : rows) {
        SCOPED_TRACE("fname \"" + r.fname + "\", dpath \"" + r.dpath + "\"");
        dpath = io::Chars<30>(r.dpath);
        EXPECT_EQ(savefile::composed_name(r.fname).view(), padded(r.dpath, 30) + padded(r.name, 20));
        EXPECT_EQ(open(r.fname, "NEW", 100), 0);
        EXPECT_EQ(close(), 0);
        EXPECT_TRUE(fs::exists(r.opened));
    }
}

TEST_F(SaveFile, OpenFailuresGiveTwelveAndLeaveTheFile) {
    struct Row {
        const char* stat;
        // Records take 2 * nword bytes: 32765 words make 65530 bytes and open, 32766 make 65532
        // and are refused.
        std::int16_t nword;
        bool exists;
        std::int16_t ierr;
    } rows[] = {
        {"NEW", 100, false, 0},   {"NEW", 100, true, 12},    {"OLD", 100, false, 12},
        {"OLD", 100, true, 0},    {"NEW", 0, false, 12},     {"NEW", -1, false, 12},
        {"NEW", 32765, false, 0}, {"NEW", 32766, false, 12}, {"SCRATCH", 100, false, 12},
        {"OLDER", 100, true, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.stat) + " nword " + std::to_string(r.nword) + (r.exists ? " exists" : ""));
        // Closing keeps the file, so one left by an earlier row would spoil this row's starting
        // state.
        fs::remove("S.SAV");
        if (r.exists) put("S.SAV", "old bytes");
        EXPECT_EQ(open("S.SAV", r.stat, r.nword), r.ierr);
        EXPECT_EQ(close(), 0);  // also for a unit that stayed unconnected
        if (r.exists) {
            EXPECT_EQ(contents("S.SAV"), "old bytes");
        } else if (r.ierr != 0) {
            EXPECT_FALSE(fs::exists("S.SAV"));
        }
    }
}

TEST_F(SaveFile, WriteFillsTheRecordWithZerosAndRefusesNoWords) {
    std::int16_t words[10];
    // The two bytes of each word differ, 0x0102 up to 0x0A14, so swapped bytes would show.
    for (int i = 0; i < 10; ++i) words[i] = static_cast<std::int16_t>(0x0102 * (i + 1));
    ASSERT_EQ(open("S.SAV", "NEW", 100), 0);
    std::int16_t rec = 1, ierr = -1;
    for (std::int16_t none : {0, -1}) {
        MWRITE(unit, rec, words[0], none, ierr);
        EXPECT_EQ(ierr, 13);
    }
    std::int16_t ten = 10;
    // Record 3 goes first, which shows that records are placed by number and not by order of
    // writing.
    for (std::int16_t r : {3, 1}) {
        MWRITE(unit, r, words[0], ten, ierr);
        EXPECT_EQ(ierr, 0);
    }
    EXPECT_EQ(close(), 0);

    std::string data;
    for (std::int16_t w : words) data += {static_cast<char>(w & 0xff), static_cast<char>(w >> 8)};
    std::string file = contents("S.SAV");
    // Three records of 200 bytes; stopping here on a shorter file keeps substr from throwing
    // below.
    ASSERT_EQ(file.size(), 600u);
    EXPECT_EQ(file.substr(0, 200), data + std::string(180, '\0'));
    // Record 3 starts at byte (3 - 1) * 200 = 400; its 20 data bytes leave 180 zeros.
    EXPECT_EQ(file.substr(400, 200), data + std::string(180, '\0'));
}

}  // namespace
