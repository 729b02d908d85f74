/*
 * Turns file bytes into characters and characters into terminal bytes, through one setting shared
 * by the whole program. show_letters fills that setting and has to run before a report is written;
 * until then no code page is on, and a byte of 128 or above gives no_character.
 */
#include "inspect/letters.hpp"

namespace inspect {

namespace io = talix::io;

namespace {

struct Letters {
    bool on = false;
    io::CodePage page{};
    io::TerminalSet terminal{};
};
Letters letters;

std::size_t columns(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n) {
        io::Decoded d = first_of_text(text.substr(at));
        // A length of 0 makes the rest of the text count as one column, so the loop ends.
        at += d.length > 0 ? static_cast<std::size_t>(d.length) : text.size() - at;
    }
    return n;
}

}  // namespace

void show_letters(const io::CodePage* page, const io::TerminalSet& terminal) {
    letters = {page != nullptr, page ? *page : io::CodePage{}, terminal};
}

char32_t character_of(unsigned char byte) {
    if (letters.on) return letters.page.characters[byte];
    return byte < 0x80 ? byte : io::no_character;
}

bool append_for_terminal(char32_t c, std::string& out) {
    char bytes[io::max_character_bytes];
    int n = io::terminal_bytes(letters.terminal, c, bytes);
    out.append(bytes, static_cast<std::size_t>(n));
    return n > 0;
}

io::Decoded first_of_text(std::string_view text) { return io::first_character(letters.terminal, text); }

std::string padded(std::string text, std::size_t width, bool left_aligned) {
    std::size_t n = columns(text);
    if (n >= width) return text;
    std::string blanks(width - n, ' ');
    return left_aligned ? text + blanks : blanks + text;
}

}  // namespace inspect
