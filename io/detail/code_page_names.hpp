// What a code page's name is, by one rule on every system, for the setting
// and the terminal's set alike: a code page number, or a set's own name as
// the system's converter knows it. Nothing else reaches the converter: a
// blank, a slash, a converter's options ("//TRANSLIT") or an empty name,
// which a converter reads as the current set, name no set here.
#pragma once

#include <cstddef>
#include <string_view>

#include "io/detail/internal.hpp"

namespace talix::io::detail {

inline constexpr std::size_t max_set_name = 64;

// A name as the platform's character_set takes it: a number's digits, or a
// set's own name as it was given.
struct SetName {
    char text[max_set_name];
};

// A number is written as code pages are named: its digits with no sign and
// no leading zero, "CP" (in either case) before them or not; 0 to 3, which
// Windows reads as the system's current code pages, are none. A set's name
// is letters, digits, '-', '_', '.' and ':', not digits alone and not marks
// alone ("ISO646-YU", "8859_2"). False for anything else.
bool read_set_name(std::string_view value, SetName& into);

}  // namespace talix::io::detail
