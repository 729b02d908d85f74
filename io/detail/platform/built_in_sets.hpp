// The character sets made at build time from the build machine's C library
// (io/tools/code_page_tables.cpp): the DOS code pages the users name, and
// the C locale's set. The list ends with a null name.
#pragma once

#include "io/detail/internal.hpp"

namespace talix::io::platform::this_system {

struct BuiltInSet {
    const char* name;  // as iconv names it: "CP852", "ANSI_X3.4-1968"
    char32_t characters[256];
};

extern const BuiltInSet built_in_sets[];

}  // namespace talix::io::platform::this_system
