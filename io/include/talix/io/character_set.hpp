// A set of one byte a character, as a table: what the platform fills when it
// finds a set, and what a code page is (code_page.hpp).
#pragma once

#include <talix/io/language.hpp>

namespace talix::io {

// Where a set has no character for a byte.
inline constexpr char32_t no_character = 0xFFFFFFFF;

// A set of one byte a character: the Unicode character of each byte.
struct CodePage {
    char32_t characters[256];
};

}  // namespace talix::io
