#include "io/detail/file_system_names.hpp"

#include <algorithm>

#include "io/detail/console_edge.hpp"

namespace talix::io::detail {

namespace {

struct FromCharacter {
    char32_t character;
    unsigned char byte;
};

struct Edge {
    bool on = false;
    CodePage page{};
    TerminalSet system;
    FromCharacter bytes[256];  // each character of the code page with its byte, ordered by character
    int characters = 0;
};
Edge edge;

// A letter's upper case among the letters that the code pages hold (Latin,
// Greek, Cyrillic); the character itself for any other. The two letters of
// each pair take as many bytes in UTF-8 (and one each in a set of one byte a
// character), so a name and its other case are spelt in as many bytes on
// disk; the dotted and dotless i and the long s, whose pairs do not, have
// none.
char32_t upper_case(char32_t c) {
    const auto pair_below = [c](bool upper_even) { return (c % 2 == 0) == upper_even ? c : c - 1; };
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à … þ
    if (c == 0xFF) return 0x178;                               // ÿ
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c >= 0x100 && c <= 0x177) return pair_below(c < 0x139 || c > 0x148);  // Ā ā … Ŷ ŷ
    if (c >= 0x179 && c <= 0x17E) return pair_below(false);                   // Ź ź … Ž ž
    if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? 0x3A3 : c - 0x20;       // α … ϋ, final ς
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // а … я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // ѐ … џ
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return pair_below(true);
    if (c >= 0x4C1 && c <= 0x4CE) return pair_below(false);
    return c;
}

// The code page's byte of `c`, the lowest when several hold it; -1 for none.
int byte_of(char32_t c) {
    const FromCharacter* begin = edge.bytes;
    const FromCharacter* end = begin + edge.characters;
    const FromCharacter* at =
        std::lower_bound(begin, end, c, [](const FromCharacter& f, char32_t x) { return f.character < x; });
    return at != end && at->character == c ? at->byte : -1;
}

// The characters of `text`, in the system's set, as code-page bytes in
// `into` while it has room: their number. A character the code page lacks
// becomes `missing`, or ends the conversion when that is no byte. `whole`:
// every character was converted.
std::size_t to_code_page(std::string_view text, std::span<char> into, int missing, bool& whole) {
    std::size_t n = 0, at = 0;
    whole = false;
    while (at < text.size() && n < into.size()) {
        Decoded d = first_character(edge.system, text.substr(at));
        const int b =
            d.character == no_character || byte_of(d.character) < 0 ? missing : byte_of(d.character);
        if (b < 0) return n;
        into[n++] = static_cast<char>(b);
        at += d.length > 0 ? static_cast<std::size_t>(d.length) : text.size() - at;
    }
    whole = at == text.size();
    return n;
}

// The file system's bytes of the code page's `byte` in `into`: their number,
// 0 for a byte whose character the system's set lacks.
int system_bytes(char byte, char (&into)[max_character_bytes]) {
    const char32_t c = edge.page.characters[static_cast<unsigned char>(byte)];
    return c == no_character ? 0 : terminal_bytes(edge.system, c, into);
}

}  // namespace

void start_file_system_names(const CodePage& page, const TerminalSet& system) {
    edge = Edge{};
    edge.page = page;
    edge.system = system;
    for (int b = 0; b < 256; ++b)
        if (page.characters[b] != no_character)
            edge.bytes[edge.characters++] = {page.characters[b], static_cast<unsigned char>(b)};
    // Stable: of equal characters the lowest byte comes first.
    std::stable_sort(
        edge.bytes, edge.bytes + edge.characters,
        [](const FromCharacter& a, const FromCharacter& b) { return a.character < b.character; });
    unsigned char cases[256];
    for (int b = 0; b < 256; ++b) {
        const char32_t c = page.characters[b];
        const int upper = c == no_character ? -1 : byte_of(upper_case(c));
        cases[b] = static_cast<unsigned char>(upper < 0 ? b : upper);
    }
    set_name_cases(cases);
    edge.on = true;
}

void reset_file_system_names() {
    edge = Edge{};
    set_name_cases(nullptr);
}

bool file_names_converted() { return edge.on; }

std::size_t system_spelling(std::string_view name, std::span<char> into) {
    if (!edge.on) {
        if (name.size() > into.size()) return no_name;
        std::copy(name.begin(), name.end(), into.begin());
        return name.size();
    }
    std::size_t n = 0;
    for (char byte : name) {
        char bytes[max_character_bytes];
        const int length = system_bytes(byte, bytes);
        if (length == 0 || n + static_cast<std::size_t>(length) > into.size()) return no_name;
        std::copy_n(bytes, length, into.begin() + static_cast<std::ptrdiff_t>(n));
        n += static_cast<std::size_t>(length);
    }
    return n;
}

bool spellable(std::string_view name) {
    char bytes[max_character_bytes];
    return !edge.on ||
           std::all_of(name.begin(), name.end(), [&](char b) { return system_bytes(b, bytes) > 0; });
}

bool code_page_spelling(std::string_view entry, Name& into) {
    if (!edge.on) {
        into.assign(entry);
        return entry.size() <= max_name_length;
    }
    char bytes[max_name_length];
    bool whole;
    into.assign({bytes, to_code_page(entry, bytes, -1, whole)});
    return whole;
}

bool same_path(std::string_view a, std::string_view b) {
    if (!edge.on || a == b) return same_name(a, b);
    Name x, y;
    return code_page_spelling(a, x) && code_page_spelling(b, y) && same_name(x.view(), y.view());
}

void take_argument(std::string_view argument, Name& into) {
    if (!edge.on) {
        into.assign(argument);
        return;
    }
    // The first characters that a name holds, however many bytes they take.
    char bytes[max_name_length];
    bool whole;
    into.assign({bytes, to_code_page(argument, bytes, static_cast<unsigned char>(substitute), whole)});
}

}  // namespace talix::io::detail
