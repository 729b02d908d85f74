/*
 * Writes both forms of a report: escaped text through quoted and format, and JSON through a writer
 * that puts out each value at once. Bytes from a file and text of the report's own take different
 * paths: the first go through the code page one by one, the second is decoded from the terminal's
 * set. The writer keeps only its depth and whether a comma is due at each level, so the caller has
 * to pair every begin with its end. finish_report comes last and closes the object that the report
 * opened.
 */
#include "inspect/output.hpp"

#include <cstdarg>
#include <cstdio>

#include "inspect/letters.hpp"

namespace inspect {

namespace {

constexpr char hex[] = "0123456789abcdef";

bool printable(unsigned char b) { return b >= 0x20 && b <= 0x7E; }
bool control(char32_t c) { return c < 0x20 || c == 0x7F; }

void hex_byte(std::string& s, unsigned char b) {
    s += hex[b >> 4];
    s += hex[b & 15];
}

// \uXXXX, or a pair of them beyond U+FFFF.
void json_escape(std::ostream& out, char32_t c) {
    auto unit = [&](char32_t u) {
        out << "\\u" << hex[(u >> 12) & 15] << hex[(u >> 8) & 15] << hex[(u >> 4) & 15] << hex[u & 15];
    };
    if (c < 0x10000) return unit(c);
    c -= 0x10000;
    unit(0xD800 + (c >> 10));
    unit(0xDC00 + (c & 0x3FF));
}

// A byte that is no letter here, as the text report writes it.
void json_byte(std::ostream& out, unsigned char b) { out << "\\\\x" << hex[b >> 4] << hex[b & 15]; }

// A character the text report shows as itself: appended, true.
bool append_letter(char32_t c, std::string& s) {
    // On false nothing has been added to `s`, so the caller can still write the byte as \xNN.
    if (c == talix::io::no_character || control(c)) return false;
    if (c >= 0x80) return append_for_terminal(c, s);
    s += static_cast<char>(c);
    return true;
}

}  // namespace

std::string quoted(std::string_view bytes) {
    std::string s = "\"";
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        // The byte itself is tested before the code page is asked, so 0x0A stays \x0a whatever
        // character the page gives it.
        char32_t c = control(b) ? talix::io::no_character : character_of(b);
        // This tests the character and not the byte, since a code page may hold the quote or the
        // backslash at another position.
        if (c == U'"' || c == U'\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (!append_letter(c, s)) {
            s += "\\x";
            hex_byte(s, b);
        }
    }
    return s + "\"";
}

// vsnprintf gives the length that the whole text needs, not what it stored: a text of 600 bytes
// gives n = 600 and is cut to the 511 that fit before the final NUL. A formatting error gives an
// empty string.
std::string format(const char* pattern, ...) {
    char buf[512];
    va_list args;
    va_start(args, pattern);
    int n = std::vsnprintf(buf, sizeof buf, pattern, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(
        buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

// Every value passes through here first, for its comma and its key. The outermost value gets no
// comma, and an empty key marks an array element.
void Json::member(std::string_view key) {
    if (depth_ > 0) {
        if (!first_[depth_]) out_ << ',';
        first_[depth_] = false;
    }
    if (!key.empty()) {
        raw_string(key);
        out_ << ':';
    }
}

void Json::raw_string(std::string_view text) {
    out_ << '"';
    for (std::size_t at = 0; at < text.size();) {
        auto b = static_cast<unsigned char>(text[at]);
        if (b < 0x80) {
            if (b == '"' || b == '\\')
                out_ << '\\' << text[at];
            else if (printable(b))
                out_ << text[at];
            else
                out_ << "\\u00" << hex[b >> 4] << hex[b & 15];
            ++at;
            continue;
        }
        talix::io::Decoded d = first_of_text(text.substr(at));
        // When no character can be read here, one byte is written as \xNN and the scan goes on at
        // the next, so a bad byte does not hide the letters behind it.
        if (d.length == 0 || d.character == talix::io::no_character) {
            json_byte(out_, b);
            ++at;
        } else {
            json_escape(out_, d.character);
            at += static_cast<std::size_t>(d.length);
        }
    }
    out_ << '"';
}

void Json::raw_bytes(std::string_view bytes) {
    out_ << '"';
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        char32_t c = character_of(b);
        if (control(b))
            out_ << "\\u00" << hex[b >> 4] << hex[b & 15];
        else if (c == talix::io::no_character || control(c))
            json_byte(out_, b);
        else if (c == U'"' || c == U'\\')
            out_ << '\\' << static_cast<char>(c);
        else if (c < 0x80)
            out_ << static_cast<char>(c);
        else
            json_escape(out_, c);
    }
    out_ << '"';
}

void Json::begin_object(std::string_view key) {
    // The comma belongs to the enclosing level, so this has to come before the depth changes; the
    // new level then starts with no comma due.
    member(key);
    out_ << '{';
    if (depth_ + 1 < max_depth) first_[++depth_] = true;
}

void Json::end_object() {
    out_ << '}';
    if (depth_ > 0) --depth_;
}

void Json::begin_array(std::string_view key) {
    member(key);
    out_ << '[';
    if (depth_ + 1 < max_depth) first_[++depth_] = true;
}

void Json::end_array() {
    out_ << ']';
    if (depth_ > 0) --depth_;
}

void Json::number(std::string_view key, std::int64_t value) {
    member(key);
    out_ << value;
}

void Json::string(std::string_view key, std::string_view text) {
    member(key);
    raw_string(text);
}

void Json::bytes(std::string_view key, std::string_view bytes) {
    member(key);
    raw_bytes(bytes);
}

void Json::boolean(std::string_view key, bool value) {
    member(key);
    out_ << (value ? "true" : "false");
}

void Json::null(std::string_view key) {
    member(key);
    out_ << "null";
}

int finish_report(Format f, std::ostream& out, Json& json, const Findings& findings, std::string_view where) {
    // The report's own object must still be open here, with everything inside it closed.
    if (f == Format::json) {
        json.begin_array("findings");
        for (const Finding& x : findings.listed) {
            json.begin_object();
            json.string("code", x.code);
            json.number(where, x.at);
            json.string("message", x.message);
            json.end_object();
        }
        json.end_array();
        json.number("findings_not_listed", findings.not_listed);
        json.end_object();
        out << '\n';
        return exit_status(findings);
    }
    if (!findings.listed.empty()) {
        out << "findings:\n";
        for (const Finding& x : findings.listed)
            out << "  " << where << ' ' << x.at << ": " << x.message << '\n';
    }
    if (findings.not_listed > 0) out << "  ... and " << findings.not_listed << " more, not listed\n";
    const std::int64_t n = findings.count();
    if (n == 0)
        out << "sound\n";
    else
        out << n << (n == 1 ? " finding\n" : " findings\n");
    return exit_status(findings);
}

}  // namespace inspect
