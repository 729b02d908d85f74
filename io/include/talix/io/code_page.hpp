// The users' own letters. The package's data are written in a DOS code page,
// one byte a character; today's terminals speak the user's locale, mostly
// UTF-8. When TALIX_CODEPAGE names the data's code page, io::begin makes the
// console convert at its edge: records stay code-page bytes, what reaches the
// terminal is its own set, what the user types becomes one byte a letter.
// Files are never converted.
//
// A program that shows file bytes itself (as talix-inspect does) takes the
// same tables from here:
//
//   io::CodePage page;
//   io::TerminalSet terminal;
//   if (io::find_code_page("852", page) && io::find_terminal_set(terminal)) {
//       char out[io::max_character_bytes];
//       int n = io::terminal_bytes(terminal, page.characters[0xAC], out);  // "Č" in UTF-8: 2 bytes
//   }
#pragma once

#include <string_view>

#include <talix/io/character_set.hpp>

namespace talix::io {

inline constexpr std::string_view code_page_variable = "TALIX_CODEPAGE";

// The DOS and Windows numbers that the package's users name: their tables are
// made with the layer where the build can, and a refused setting suggests them.
inline constexpr std::string_view built_in_code_pages[] = {"437", "850",  "852",  "855", "857",
                                                           "866", "1250", "1251", "1252"};

// The code page a user names: a number of built_in_code_pages (or another
// the system converts), or the system's own name of a set of one byte
// a character (on Linux iconv's, such as ISO646-YU, the 7-bit Yugoslav set).
// False when the system converts no such set, or when the set does not hold
// the blank, the digits and the Latin letters where ASCII has them: the
// programs' own messages are written in those.
bool find_code_page(std::string_view name, CodePage& into);

// TALIX_CODEPAGE as the process has it; empty when unset.
std::string_view code_page_setting();

// File names in `page`'s bytes from now on, converted where they meet the
// file system, as io::begin makes them for TALIX_CODEPAGE; nullptr: as the
// system takes them when the setting is unset (the bytes as they stand on
// POSIX, the OEM code page on Windows). False, and nothing changed, when
// the file system's set (the terminal's on POSIX) is neither UTF-8 nor of
// one byte a character.
bool name_files_in(const CodePage* page);

// The character set of the user's terminal, from the locale (LC_ALL,
// LC_CTYPE, LANG): UTF-8, or a set of one byte a character. A plain ASCII
// locale (C, POSIX) counts as UTF-8: today's terminals speak it, and ASCII
// would lose every letter.
struct TerminalSet {
    bool utf8 = true;
    CodePage single{};  // when not utf8
};

// False when the terminal's set is neither UTF-8 nor of one byte a
// character; `name` is then the set's name.
bool find_terminal_set(TerminalSet& into, std::string_view& name);
inline bool find_terminal_set(TerminalSet& into) {
    std::string_view name;
    return find_terminal_set(into, name);
}

// Why the letters a user names cannot be used.
enum class LettersRefusal { none, page, terminal };

// The letters named `name`: its page, then the terminal's set that shows
// it, found and refused in the order io::begin takes TALIX_CODEPAGE, for a
// program that shows file bytes itself. A page's refusal is the caller's to
// word (what it names, what it suggests); a terminal's is `reason`, "the
// terminal's character set ... is neither UTF-8 nor ...", as both write it.
LettersRefusal find_letters(std::string_view name, CodePage& page, TerminalSet& terminal,
                            std::string_view& reason);

inline constexpr int max_character_bytes = 4;

// `c` as the terminal's set writes it: the number of bytes put into `out`,
// 0 when the set has no such character.
int terminal_bytes(const TerminalSet&, char32_t c, char (&out)[max_character_bytes]);

// The first character of `bytes` in the terminal's set, and how many bytes
// it takes. A malformed sequence is no_character over the bytes that cannot
// begin a character; `length` is 0 when the bytes end inside a character.
struct Decoded {
    char32_t character = no_character;
    int length = 0;
};
Decoded first_character(const TerminalSet&, std::string_view bytes);

}  // namespace talix::io
