/*
 * Keeps the first max_listed_findings findings whole and counts the rest, so the exit status still
 * reflects every one.
 */
#include "inspect/findings.hpp"

#include <utility>

namespace inspect {

void Findings::add(std::string code, std::int64_t at, std::string message) {
    if (listed.size() >= max_listed_findings) {
        ++not_listed;
        return;
    }
    listed.push_back({std::move(code), at, std::move(message)});
}

int exit_status(const Findings& f) { return f.count() == 0 ? 0 : 1; }

}  // namespace inspect
