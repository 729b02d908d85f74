// How the reports show the bytes of a file: with a code page (--codepage N,
// or TALIX_CODEPAGE), as its letters in the terminal's character set;
// without one, a byte above 127 is never taken for a letter it may not be.
#pragma once

#include <string>
#include <string_view>

#include <talix/io/code_page.hpp>

namespace inspect {

// From now on the file bytes are the code page's characters (none: without
// one), and the reports' text is in the terminal's set.
void show_letters(const talix::io::CodePage* page, const talix::io::TerminalSet& terminal);

// A file byte's character: the code page's, or without one the byte itself
// below 128; no_character for a byte above 127 without a code page, or one
// the code page leaves undefined.
char32_t character_of(unsigned char byte);

// `c` in the terminal's set, appended to `out`; false, with nothing
// appended, when the set lacks it.
bool append_for_terminal(char32_t c, std::string& out);

// The first character of text written for the terminal (a message, a name
// given on the command line), as first_character gives it.
talix::io::Decoded first_of_text(std::string_view text);

// Text for the terminal padded with blanks to `width` columns, one a
// character: on the left (left_aligned) or on the right.
std::string padded(std::string text, std::size_t width, bool left_aligned = true);

}  // namespace inspect
