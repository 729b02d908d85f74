// restore on any catalogue and any data files: the program's own code run
// in-process on a scratch directory. Each run must end in a specified way;
// of the catalogue only the nflag fields of its entries may change, each
// only to the count of flagged records in its logical file; no data file and
// no other file may change.
//
// Input: parts (see fuzz::parts) "TALIX.DRC", "console", "data" and any
// other part as a file of that name. "data" is also put under the data-file
// name of every entry that no other part provides, and a console line "@k"
// is replaced by the first five characters of entry k's name, so that runs
// reach the recount whatever names the catalogue holds. Without a console
// part the answers are the names of the first entries, in order.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz.hpp"

int restore_main(int, char**);

namespace {

using fuzz::check;

constexpr std::size_t recl = 40;

std::int16_t word(std::string_view b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1])
                                                                            << 8);
}

std::string trimmed(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

struct Entry {
    std::string record;  // 40 bytes
    std::string lfname() const { return record.substr(0, 6); }
    // A file name ends at its first NUL byte; blanks around it are not part of it.
    std::string dfname() const {
        std::string_view f = std::string_view(record).substr(6, 16);
        return trimmed(f.substr(0, f.find('\0')));
    }
    std::int16_t lastrec() const { return word(record, 22); }
    std::int16_t nwrec() const { return word(record, 24); }
    std::int16_t baserec() const { return word(record, 28); }
};

std::vector<Entry> entries_of(const std::string& catalogue) {
    std::vector<Entry> out;
    std::int32_t ndir = word(catalogue, 22);
    for (std::int32_t n = 2; n <= ndir + 1 && n * recl <= catalogue.size(); ++n)
        out.push_back({catalogue.substr((n - 1) * recl, recl)});
    return out;
}

// The flagged records of an entry's logical file, or -1 when the data file
// does not hold them all.
std::int32_t flagged(const Entry& e, const std::string& data) {
    std::int64_t len = 2 * std::int64_t{e.nwrec()};
    std::int32_t count = 0;
    for (std::int64_t r = std::int64_t{e.baserec()} + 1; r <= e.lastrec(); ++r) {
        if (r < 1 || r * len > static_cast<std::int64_t>(data.size())) return -1;
        if (word(data, static_cast<std::size_t>((r - 1) * len)) == -1) ++count;
    }
    return count;
}

std::string answers(const std::string& console, const std::vector<Entry>& entries) {
    if (console.empty()) {
        std::string a;
        for (std::size_t k = 0; k < entries.size() && k < 4; ++k)
            a += entries[k].lfname().substr(0, 5) + "\r\n";
        return a;
    }
    std::string out;
    std::size_t at = 0;
    while (at < console.size()) {
        std::size_t lf = console.find('\n', at);
        std::string line = console.substr(at, lf == std::string::npos ? std::string::npos : lf - at + 1);
        at = lf == std::string::npos ? console.size() : lf + 1;
        if (line.size() >= 2 && line[0] == '@' && line[1] >= '1' && line[1] <= '9') {
            std::size_t k = static_cast<std::size_t>(line[1] - '1');
            if (k < entries.size()) line = entries[k].lfname().substr(0, 5) + line.substr(2);
        }
        out += line;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [parts, console, terminal] = fuzz::program_input(data, size);
    // The catalogue as the layer finds it: "TALIX.DRC" in any case.
    auto given = fuzz::file_for(parts, "TALIX.DRC");
    std::vector<Entry> entries = entries_of(given != parts.end() ? given->second : "");
    if (parts.count("data"))
        for (const Entry& e : entries)
            if (fuzz::usable_file_name(e.dfname()) && !parts.count(e.dfname()))
                parts[e.dfname()] = parts["data"];
    fuzz::put_files(parts);
    auto before = fuzz::Scratch::get().files();
    auto found = fuzz::file_for(before, "TALIX.DRC");
    const std::string catalogue = found != before.end() ? found->first : "";

    fuzz::Run r = fuzz::run_program(restore_main, answers(console, entries), terminal);
    fuzz::check_specified_end(r);
    constexpr std::string_view success = "%RESTORE-S-Successfull completion of work";
    check((r.status == 0) == (r.out.find(success) != std::string::npos),
          "the success record and the status disagree");

    auto after = fuzz::Scratch::get().files();
    for (const auto& [name, bytes] : before) {
        check(after.count(name) == 1, "restore removed a file", name);
        if (name == catalogue) continue;
        check(after[name] == bytes, "restore changed a file other than the catalogue", name);
    }
    for (const auto& [name, bytes] : after)
        check(before.count(name) == 1 || bytes.empty(), "restore made a file that is not empty", name);
    if (catalogue.empty()) return 0;

    const std::string& was = before[catalogue];
    const std::string& now = after[catalogue];
    check(was.size() == now.size(), "the catalogue's length changed");
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (was[i] == now[i]) continue;
        std::size_t n = i / recl + 1, at = i % recl;
        check(n >= 2 && static_cast<std::int64_t>(n) <= word(was, 22) + 1 && (at == 26 || at == 27),
              "the catalogue changed outside an entry's nflag", "byte " + std::to_string(i));
    }
    // A changed count is the count of its logical file.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        std::size_t at = (k + 1) * recl + 26;
        if (word(was, at) == word(now, at)) continue;
        const Entry& e = entries[k];
        if (e.dfname().empty()) continue;  // the user typed the data file's name
        auto d = fuzz::file_for(before, e.dfname());
        check(d != before.end(), "a count changed without its data file", e.dfname());
        check(word(now, at) == flagged(e, d->second), "a changed count is not the count of its logical file",
              e.lfname() + " " + std::to_string(word(now, at)));
    }
    return 0;
}
