// The character sets that a test's rows need of the system's converter.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <talix/io/code_page.hpp>

#if !defined(_WIN32)
#include <iconv.h>
#endif

namespace io_test {

// The sets that are not built in come from the system's converter at run
// time. An emulated machine's libraries may have none of its modules: a row
// that needs one is left out there, and the test reported as skipped.
struct SystemSets {
    std::string missing;
    bool has(const char* set) {
#if defined(_WIN32)
        (void)set;
        return true;
#else
        iconv_t cd = iconv_open(set, "UTF-8");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
            return true;
        }
        if (missing.find(set) == std::string::npos) missing += std::string(" ") + set;
        return false;
#endif
    }
    // A code page by the name the setting takes: the nine that the users name
    // most are built in, another number is the converter's "CPn".
    bool has_page(const std::string& page) {
        if (page.empty()) return true;  // none set
        for (std::string_view built_in : talix::io::built_in_code_pages)
            if (page == built_in) return true;
        const bool number = page.find_first_not_of("0123456789") == std::string::npos;
        return has((number ? "CP" + page : page).c_str());
    }
};
#define SKIP_IF_MISSING(sets) \
    if (!(sets).missing.empty()) GTEST_SKIP() << "the system's converter has none of" << (sets).missing

}  // namespace io_test
