// Character sets through the C library: iconv for the tables, and the
// user's locale, read with newlocale and uselocale so that the program's own
// locale stays as it is.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "io/detail/platform/built_in_sets.hpp"
#include "io/detail/platform/this_system.hpp"

namespace talix::io::platform::this_system {

namespace {

constexpr char unicode[] = "UTF-32LE";
constexpr std::size_t max_name = 64;

bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A number is the DOS or Windows code page of that number, which iconv
// names CP437, CP852, ...
const char* iconv_name(const char* name, char (&buf)[max_name]) {
    std::string_view n = name;
    if (!all_digits(n) || n.size() + 3 > max_name) return name;
    std::memcpy(buf, "CP", 2);
    std::memcpy(buf + 2, n.data(), n.size());
    buf[n.size() + 2] = '\0';
    return buf;
}

enum class Byte { character, none, not_one_byte };

// One byte on its own, from the set's initial state.
Byte convert_one(iconv_t cd, unsigned char b, char32_t& c) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(b)};
    unsigned char out[16];
    char* from = in;
    char* to = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    if (iconv(cd, &from, &in_left, &to, &out_left) == static_cast<std::size_t>(-1))
        return errno == EILSEQ ? Byte::none : Byte::not_one_byte;
    if (iconv(cd, nullptr, nullptr, &to, &out_left) == static_cast<std::size_t>(-1))
        return Byte::not_one_byte;
    if (sizeof out - out_left != 4) return Byte::not_one_byte;  // a shift, or several characters
    c = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24);
    return Byte::character;
}

// The set a locale's name gives after its '.', when the system lacks the
// locale itself ("hr_HR.ISO-8859-2" without it installed).
const char* set_in_locale_name(char (&buf)[max_name]) {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(variable);
        if (v && *v) {
            name = v;
            break;
        }
    }
    if (!name) return "UTF-8";
    std::string_view n = name;
    std::size_t dot = n.find('.');
    if (dot == std::string_view::npos) return "UTF-8";
    std::string_view set = n.substr(dot + 1, n.find('@', dot) - dot - 1);
    if (set.empty() || set.size() >= max_name) return "UTF-8";
    std::memcpy(buf, set.data(), set.size());
    buf[set.size()] = '\0';
    return buf;
}

bool same_set_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The sets made at build time need no converter of the system at run time.
const BuiltInSet* built_in(const char* name) {
    for (const BuiltInSet* s = built_in_sets; s->name; ++s)
        if (same_set_name(s->name, name)) return s;
    return nullptr;
}

}  // namespace

bool character_set(const char* name, CodePage& into) {
    char buf[max_name];
    name = iconv_name(name, buf);
    if (const BuiltInSet* s = built_in(name)) {
        std::copy(std::begin(s->characters), std::end(s->characters), into.characters);
        return true;
    }
    iconv_t cd = iconv_open(unicode, name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool one_byte = true;
    for (int b = 0; b < 256 && one_byte; ++b) {
        char32_t c = no_character;
        Byte kind = convert_one(cd, static_cast<unsigned char>(b), c);
        one_byte = kind != Byte::not_one_byte;
        into.characters[b] = kind == Byte::character ? c : no_character;
    }
    iconv_close(cd);
    return one_byte;
}

const char* terminal_character_set() {
    static char name[max_name];
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!user) return set_in_locale_name(name);
    // The thread's locale for the moment of the look-up: in a static
    // program nl_langinfo_l gives the C locale's set whatever the locale.
    locale_t own = uselocale(user);
    std::string_view set = nl_langinfo(CODESET);
    std::size_t n = set.size() < max_name ? set.size() : max_name - 1;
    std::memcpy(name, set.data(), n);
    name[n] = '\0';
    uselocale(own);
    freelocale(user);
    return name;
}

}  // namespace talix::io::platform::this_system
