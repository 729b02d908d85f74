// What a report found wrong: a short code that scripts can match, the place
// where it shows (a word, record or line number, by subcommand) and a
// sentence for people.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace inspect {

struct Finding {
    std::string code;
    std::int64_t at = 0;
    std::string message;
};

// A file of arbitrary bytes can carry findings without end (a page file of
// bad markers, line after line): past this many, they are only counted.
inline constexpr std::size_t max_listed_findings = 100000;

struct Findings {
    std::vector<Finding> listed;
    std::int64_t not_listed = 0;

    void add(std::string code, std::int64_t at, std::string message);
    std::int64_t count() const { return static_cast<std::int64_t>(listed.size()) + not_listed; }
};

// The exit status of a report: 0 sound, 1 with findings.
int exit_status(const Findings& f);

}  // namespace inspect
