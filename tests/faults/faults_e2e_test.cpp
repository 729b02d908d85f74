// Failing system calls end to end: test copies of the programs with a full
// disk, a refused write, a read failure or another failing call injected
// (see faults.cpp). Each ends by the error termination with its report,
// status 1, and what was written before the failure stays written.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"

namespace {

std::string word(std::int16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }

std::string record(std::string bytes) {
    bytes.resize(40, '\0');
    return bytes;
}

std::string entry(const std::string& name, const std::string& dfname, std::int16_t lastrec,
                  std::int16_t nwrec, std::int16_t nflag) {
    std::string d = dfname;
    d.resize(16, ' ');
    return record(name + d + word(lastrec) + word(nwrec) + word(nflag) + word(0) + "kept-bytes");
}

const std::string header = record(std::string(22, 'h') + word(2));
const std::string abc_entry = entry("ABC  %", "ABC.DAT", 3, 2, 0);
const std::string xy_entry = entry("XY   %", "XY.DAT", 2, 2, 9);
const std::string catalogue = header + abc_entry + xy_entry;
const std::string flagged = std::string("\xff\xff\0\0", 4), plain = std::string(4, '\0');
const std::string abc_data = flagged + plain + flagged;  // two flagged records
const std::string xy_data = flagged + flagged;

std::string with_nflag(std::string e, std::int16_t n) { return e.replace(26, 2, word(n)); }

std::string parameters() {
    std::string p = "TALIX memory pool test parameters\r\nDPATH:  \r\n";
    for (int line = 3; line <= 8; ++line) p += "line " + std::to_string(line) + "\r\n";
    return p + " ABCDEF POOL.SAV       DAT  20    10   100\r\n";
}

// Records 1 and 2 of the save file: the pool header with its three blocks,
// the two words stored into RANDN$, and zero words.
std::string first_two_records() {
    const unsigned char head[] = {0x13, 0x00, 0xe8, 0x03, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05,
                                  0x00, 0xbc, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,
                                  0x03, 0x00, 0xda, 0x03, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 'B',
                                  'F',  'V',  'E',  'C',  '$',  0x01, 0x00, 0x01, 0x00};
    std::string r(reinterpret_cast<const char*>(head), sizeof head);
    r.resize(400, '\0');
    return r;
}

const std::string memtes_out = std::string(30, ' ') + "\r\n%MINIT-D-mlen=   1000\r\n";
const std::string question = "%RESTORE-Q-Logical file name? ";

struct Row {
    std::string name;
    std::string program;
    std::string fault;  // what TALIX_FAULT injects
    std::vector<std::pair<std::string, std::string>> files;
    std::string input = {};
    std::string out;
    std::string err;
    std::map<std::string, std::string> after;  // every file left in the directory
};

// Failure messages name the row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::vector<Row> rows() {
    const std::vector<std::pair<std::string, std::string>> restore_files = {
        {"TALIX.DRC", catalogue}, {"ABC.DAT", abc_data}, {"XY.DAT", xy_data}};
    // clang-format off
    return {
        // Records 1 and 2 of the save file are written, record 3 finds the disk full.
        {.name = "memtes_disk_full", .program = MEMTES, .fault = "pwrite:3:ENOSPC",
         .files = {{"TALIX.PAR", parameters()}}, .out = memtes_out,
         .err = "\r\nrun-time error F6422: WRITE(POOL.SAV)\r\n- disk full\r\n",
         .after = {{"TALIX.PAR", parameters()}, {"POOL.SAV", first_two_records()}}},
        // The first recount is rewritten; the rewrite of the second is refused.
        {.name = "restore_write_refused", .program = RESTORE, .fault = "pwrite:2:EACCES", .files = restore_files,
         .input = "ABC\r\nXY\r\n\r\n", .out = question + " " + question,
         .err = "\r\nrun-time error F6421: WRITE(TALIX.DRC)\r\n- write refused by the system\r\n",
         .after = {{"TALIX.DRC", header + with_nflag(abc_entry, 2) + xy_entry},
                   {"ABC.DAT", abc_data}, {"XY.DAT", xy_data}}},
        // The catalogue is read; its data file is not.
        {.name = "restore_read_failure", .program = RESTORE, .fault = "pread:2:EIO", .files = restore_files,
         .input = "ABC\r\n\r\n", .out = question,
         .err = "\r\nrun-time error F6500: READ(ABC.DAT)\r\n- read failure reported by the system\r\n",
         .after = {restore_files.begin(), restore_files.end()}},
        {.name = "demo_read_failure", .program = DEMO, .fault = "pread:1:EIO",
         .files = {{"d.dat", "Welcome.\r\n$$$\r\n"}},
         .out = " This is a demo version of an expert system TALIX\r\n",
         .err = "\r\nrun-time error F6500: READ(d.dat)\r\n- read failure reported by the system\r\n",
         .after = {{"d.dat", "Welcome.\r\n$$$\r\n"}}},
        // Calls other than the reads and writes: what the system says of the opened file, and the start.
        // A page file open for writing is never a directory and is asked about only beside another
        // file; refused for writing, it is opened to read, and then it is asked about.
        {.name = "demo_file_info_failure", .program = DEMO, .fault = "open:1:EACCES,info:1:EIO",
         .files = {{"d.dat", "Welcome.\r\n$$$\r\n"}},
         .out = " This is a demo version of an expert system TALIX\r\n",
         .err = "\r\nrun-time error F6414: OPEN(d.dat)\r\n- file access denied\r\n",
         .after = {{"d.dat", "Welcome.\r\n$$$\r\n"}}},
        {.name = "memtes_start_up_failure", .program = MEMTES, .fault = "start_up:1:EACCES",
         .files = {{"TALIX.PAR", parameters()}}, .out = "",
         .err = "\r\nrun-time error F6414: OPEN(NUL)\r\n- file access denied\r\n",
         .after = {{"TALIX.PAR", parameters()}}},
    };
    // clang-format on
}

class InjectedFault : public testing::TestWithParam<Row> {};

TEST_P(InjectedFault, Run) {
    const Row& row = GetParam();
    harness::Result r = harness::run({.program = row.program,
                                      .files = row.files,
                                      .input = row.input,
                                      .env = {"TALIX_FAULT=" + row.fault}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(harness::visible(r.err), harness::visible(row.err));
    EXPECT_EQ(harness::visible(r.out), harness::visible(row.out));
    EXPECT_EQ(r.files, row.after);
}

INSTANTIATE_TEST_SUITE_P(Rows, InjectedFault, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& i) { return i.param.name; });

// A setting that names no call that can fail is refused, so that a mistyped
// fault cannot leave a row passing with nothing injected.
TEST(FaultSetting, NamesOnlyACallThatCanFail) {
    for (const std::string fault : {"exit:1:EIO", "pwrite:0:ENOSPC", "pwrite:1:ENOTANERROR"}) {
        harness::Result r = harness::run({.program = DEMO, .env = {"TALIX_FAULT=" + fault}});
        EXPECT_EQ(r.status, 2) << fault;
        EXPECT_EQ(r.err, "TALIX_FAULT: cannot read \"" + fault + "\" (want call:n:ERRNO)\n") << fault;
    }
}

}  // namespace
