// The public code-page calls (code_page.hpp): a page found by its name, the
// terminal's set, and a character's bytes in that set and back.
#include "io/detail/code_page_names.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/code_page.hpp>

namespace talix::io {

using platform::os;

namespace {

// The programs' own messages are written in these.
constexpr std::string_view ascii_core = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

constexpr char32_t last_code_point = 0x10FFFF;

bool holds_ascii_core(const CodePage& page) {
    for (char c : ascii_core)
        if (page.characters[static_cast<unsigned char>(c)] != static_cast<char32_t>(c)) return false;
    return true;
}

bool plain_ascii(const CodePage& page) {
    for (int b = 0; b < 256; ++b)
        if (page.characters[b] != (b < 0x80 ? static_cast<char32_t>(b) : no_character)) return false;
    return true;
}

// Only the first argument is folded to upper case, so the second must be given in capitals.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

bool names_utf8(std::string_view set) { return same_letters(set, "UTF-8") || same_letters(set, "UTF8"); }

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Returns the number of bytes written, or 0 for a surrogate or a value past the last code point.
// The bytes are filled from the end, six bits each: 0x20AC takes three, 0xAC, then 0x82, and the
// remaining 2 joins the lead 0xE0 as 0xE2.
int utf8_bytes(char32_t c, char (&out)[max_character_bytes]) {
    if (c > last_code_point || is_surrogate(c)) return 0;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = n - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = static_cast<char>(lead[n] | c);
    return n;
}

// The bytes a UTF-8 sequence may hold after its first, by that first byte:
// the range of the second (which excludes overlong forms, surrogates and
// what lies beyond U+10FFFF), and how many follow.
struct Lead {
    // Includes the first byte; 0 marks a byte that cannot begin a sequence.
    int length;
    unsigned char low, high;
};

Lead lead_of(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    // Has to come before the next test, whose range also contains 0xED and would let surrogates
    // through.
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// A malformed sequence ends where a byte cannot continue it: each such
// part is one character, no_character.
Decoded first_utf8(std::string_view bytes) {
    auto b = static_cast<unsigned char>(bytes[0]);
    if (b < 0x80) return {b, 1};
    Lead lead = lead_of(b);
    if (lead.length == 0) return {no_character, 1};
    // Keeps the payload bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for a length of 2,
    // 3 or 4.
    char32_t c = b & (0xFF >> (lead.length + 1));
    for (int i = 1; i < lead.length; ++i) {
        // Valid so far but cut short: the count 0 tells this from a malformed part, which counts
        // at least 1.
        if (static_cast<std::size_t>(i) >= bytes.size()) return {no_character, 0};
        auto next = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        unsigned char low = i == 1 ? lead.low : 0x80, high = i == 1 ? lead.high : 0xBF;
        // The offending byte is not counted, so decoding resumes at it: E2 82 41 gives
        // no_character for two bytes, then "A".
        if (next < low || next > high) return {no_character, i};
        c = c << 6 | (next & 0x3F);
    }
    return {c, lead.length};
}

}  // namespace

bool find_code_page(std::string_view name, CodePage& into) {
    detail::SetName set;
    return detail::read_set_name(name, set) && os.character_set(set.text, into) && holds_ascii_core(into);
}

bool find_terminal_set(TerminalSet& into, std::string_view& name) {
    name = os.terminal_character_set();
    into = TerminalSet{};
    if (names_utf8(name)) return true;
    // Held to the data's rule, whether the system has the locale or only its
    // name: the programs' own messages must stay legible.
    if (!find_code_page(name, into.single)) return false;
    // A C or POSIX locale is plain ASCII: it counts as UTF-8, which today's
    // terminals speak, rather than lose every letter.
    into.utf8 = plain_ascii(into.single);
    return true;
}

int terminal_bytes(const TerminalSet& t, char32_t c, char (&out)[max_character_bytes]) {
    if (t.utf8) return utf8_bytes(c, out);
    // Bytes without a character hold this same value in the table, so the search would otherwise
    // match one of them.
    if (c == no_character) return 0;
    // If two bytes share a character, the lower one is used.
    for (int b = 0; b < 256; ++b)
        if (t.single.characters[b] == c) {
            out[0] = static_cast<char>(b);
            return 1;
        }
    return 0;
}

Decoded first_character(const TerminalSet& t, std::string_view bytes) {
    if (bytes.empty()) return {};
    if (t.utf8) return first_utf8(bytes);
    return {t.single.characters[static_cast<unsigned char>(bytes[0])], 1};
}

}  // namespace talix::io
