// The system's character sets, behind the platform table: each system has a
// file of its own, picked by the build (character_sets_iconv.cpp,
// character_sets_windows.cpp).
#pragma once

#include <talix/io/code_page.hpp>

namespace talix::io::platform {

// The characters of a set of one byte a character, named as the user names
// it: a code page number, or a name of the system's.
bool system_character_set(const char* name, CodePage& into);

// The terminal's set, named as system_character_set takes it, or "UTF-8".
const char* system_terminal_character_set();

// Windows only: a console window's code pages, set for the run and given back.
bool console_code_page_for_run(const char* name);
void give_back_console_code_pages();

}  // namespace talix::io::platform
