// The search of a direct-access file against what it stands for: the same
// records read one by one, each compared with the key. Both must make the
// same reads of the file, end with the same outcome at the same record, and
// leave the unit where the reads leave it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

namespace error = io::error;

constexpr io::Unit unit{11};

enum class Connected { direct, formatted_direct, sequential };

struct Case {
    const char* what;
    std::int32_t recl;
    std::int32_t records;    // in the file, record n holding the name "k" + n
    std::int32_t extra = 0;  // bytes after the last whole record
    std::int32_t first = 2, last = 0;
    std::int32_t wanted = 0;  // the record whose name is the key, 0: a name no record has
    std::int32_t length = 40;
    std::int32_t key_at = 0;
    Connected connected = Connected::direct;
};

std::string name_of(std::int32_t n) {
    char name[8];
    std::snprintf(name, sizeof name, "k%05d", static_cast<int>(n % 100000));
    return name;
}

std::string file_of(const Case& k, char fill) {
    std::string bytes;
    for (std::int32_t n = 1; n <= k.records; ++n) {
        std::string record(static_cast<std::size_t>(k.recl), fill);
        record.replace(0, std::min<std::size_t>(6, record.size()), name_of(n).substr(0, record.size()));
        bytes += record;
    }
    return bytes + std::string(static_cast<std::size_t>(k.extra), fill);
}

struct Outcome {
    std::int16_t code = 0;
    std::int32_t found = 0;
    std::string record;
    std::vector<ReadLog::Read> reads;
    std::string next;  // what a read of the next record then gives
    bool operator==(const Outcome&) const = default;
};

std::int32_t by_reads(const io::Records& r, std::int16_t& code, const io::Key& key, std::string& into) {
    std::string record(into.size(), '\0');
    code = 0;  // the search is one statement: its status is set even when it reads nothing
    for (std::int64_t n = r.first; n <= r.last; ++n) {
        io::read(io::record(r.unit, static_cast<std::int32_t>(n)), io::status(code), io::unformatted,
                 io::bytes_into(record.data(), record.size()));
        if (code) return 0;
        if (key.at + key.bytes.size() <= record.size() &&
            record.compare(key.at, key.bytes.size(), key.bytes) == 0) {
            into = record;
            return static_cast<std::int32_t>(n);
        }
    }
    return 0;
}

class Find : public FileLayer {
   protected:
    Outcome search(const Case& k, bool one_by_one) {
        start();
        make("c.dat", file_of(k, ' '));
        switch (k.connected) {
            case Connected::direct:
                io::open(unit, {.file = "c.dat", .access = io::Access::direct, .recl = k.recl});
                break;
            case Connected::formatted_direct:
                io::open(unit, {.file = "c.dat",
                                .access = io::Access::direct,
                                .form = io::FileForm::formatted,
                                .recl = k.recl});
                break;
            case Connected::sequential:
                io::open(unit, {.file = "c.dat", .form = io::FileForm::unformatted});
                break;
        }
        ReadLog log;
        // Two searches, the file rewritten by someone else between them:
        // the second sees the rewrite.
        Outcome o;
        for (char fill : {' ', '-'}) {
            make("c.dat", file_of(k, fill));
            log.reads.clear();
            const io::Records r = io::records(unit, k.first, k.last);
            const std::string key = k.wanted ? name_of(k.wanted) : "none!!";
            std::string into(static_cast<std::size_t>(k.length), '?');
            o.code = 99;
            o.found = one_by_one ? by_reads(r, o.code, {k.key_at, key}, into)
                                 : io::find(r, io::status(o.code), {k.key_at, key}, into);
            o.record += into;
            o.reads.insert(o.reads.end(), log.reads.begin(), log.reads.end());
        }
        if (k.connected == Connected::direct) {
            std::int16_t code = 0;
            o.next.assign(6, '?');
            io::read(unit, io::status(code), io::unformatted, io::bytes_into(o.next.data(), o.next.size()));
            o.next += std::to_string(code);
        }
        return o;
    }
};

TEST_F(Find, AsTheRecordsReadOneByOne) {
    const Case cases[] = {
        {"found in the first window", 40, 10, 0, 2, 10, 5},
        {"found windows later", 40, 3000, 0, 2, 3000, 2900},
        {"not found", 40, 3000, 0, 2, 3000},
        {"found in the first record", 40, 10, 0, 2, 10, 2},
        {"records across the windows' edges", 48, 2000, 0, 2, 2000, 1999},
        {"the file ends within a record", 40, 10, 20, 2, 12},
        {"found before the file's end", 40, 10, 20, 2, 12, 10},
        {"the last record beyond the file", 40, 10, 0, 2, 20},
        {"records longer than the window", 40000, 3, 0, 1, 3, 3},
        {"a record shorter than the read", 20, 10, 0, 2, 10, 5},
        {"record number 0", 40, 10, 0, 0, 10, 5},
        {"no records", 40, 10, 0, 5, 4, 5},
        {"a key beyond the bytes read", 40, 10, 0, 2, 10, 5, 40, 38},
        {"a key later in the record", 40, 10, 0, 2, 10, 0, 40, 6},
        {"a unit for formatted records", 40, 10, 0, 2, 10, 5, 40, 0, Connected::formatted_direct},
        {"a sequential unit", 40, 10, 0, 2, 10, 5, 40, 0, Connected::sequential},
    };
    for (const Case& k : cases) {
        const Outcome expected = search(k, true);
        const Outcome found = search(k, false);
        EXPECT_EQ(found.code, expected.code) << k.what;
        EXPECT_EQ(found.found, expected.found) << k.what;
        EXPECT_EQ(found.record, expected.record) << k.what;
        EXPECT_EQ(found.reads, expected.reads) << k.what;
        EXPECT_EQ(found.next, expected.next) << k.what;
    }
}

TEST_F(Find, TheOutcomesThemselves) {
    // A few outcomes spelt out, so that a fault shared by both ways shows too.
    EXPECT_EQ(search({"", 40, 3000, 0, 2, 3000, 2900}, false).found, 2900);
    EXPECT_EQ(search({"", 40, 10, 20, 2, 12}, false).code, io::end_of_file_status);
    EXPECT_EQ(search({"", 20, 10, 0, 2, 10, 5}, false).code, error::read_past_record);
    EXPECT_EQ(search({"", 40, 10, 0, 0, 10, 5}, false).code, error::bad_record_number);
}

TEST_F(Find, AFailureNotHandledEndsTheProgramAsARead) {
    std::string reports[2];
    for (int way = 0; way < 2; ++way) {
        start();
        make("c.dat", std::string(50, ' '));
        io::open(unit, {.file = "c.dat", .access = io::Access::direct, .recl = 40});
        std::string into(40, ' ');
        EXPECT_EQ(exit_of([&] {
                      if (way == 0)
                          for (std::int32_t n = 1; n <= 3; ++n)
                              io::read(io::record(unit, n), io::unformatted, io::bytes_into(into.data(), 40));
                      else
                          (void)io::find(io::records(unit, 1, 3), {0, "xxxxxx"}, into);
                  }),
                  1);
        reports[way] = err();
    }
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_NE(reports[0].find("READ(c.dat)"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace io_test
