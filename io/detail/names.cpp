#include "io/detail/names.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "io/detail/console.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/units.hpp"
#include "io/errors.hpp"

namespace io::detail {

namespace {

constexpr std::string_view question = "File name missing or blank - please enter file name";
constexpr std::int32_t answer_length = 80;  // the line end included

struct Arguments {
    int count = 0;
    char** values = nullptr;
    int used = 0;  // each argument serves one blank name, in order
};
Arguments arguments;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// An argument of blanks is used up without giving a name.
bool next_argument(Name& name) {
    if (arguments.used + 1 >= arguments.count) return false;
    const char* a = arguments.values[++arguments.used];
    std::string_view arg = trimmed({a, strnlen(a, max_name_length)});
    name.assign(arg);
    return !arg.empty();
}

}  // namespace

void Name::assign(std::string_view s) {
    length = static_cast<std::uint8_t>(std::min<std::size_t>(s.size(), max_name_length));
    std::copy_n(s.data(), length, text);
    text[length] = '\0';
}

std::string_view given_name(std::string_view text) {
    std::size_t nul = text.find('\0');
    return trimmed(nul == std::string_view::npos ? text : text.substr(0, nul));
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

Device device_named(std::string_view name) {
    std::size_t dot = name.rfind('.');
    std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    struct Entry {
        std::string_view name;
        Device device;
    };
    static constexpr Entry devices[] = {
        {"CON", Device::console},  {"USER", Device::console}, {"ERR", Device::error_output},
        {"COM1", Device::serial},  {"LINE", Device::serial},  {"PRN", Device::printer},
        {"LPT1", Device::printer}, {"NUL", Device::null},     {"AUX", Device::aux},
    };
    for (const Entry& e : devices)
        if (same_name(base, e.name)) return e.device;
    return Device::none;
}

void keep_arguments(int argc, char** argv) { arguments = {argc, argv, 0}; }

std::int16_t file_name_for(std::int32_t unit, Name& name) {
    if (next_argument(name)) return 0;
    begin_own_line();
    for (;;) {
        char prompt[96];
        int n = std::snprintf(prompt, sizeof prompt, "%.*s\r\nUNIT %d? ", static_cast<int>(question.size()),
                              question.data(), static_cast<int>(unit));
        console_put({prompt, static_cast<std::size_t>(n)});
        char answer[answer_length];
        std::int32_t length = 0;
        if (!console_line(answer, length)) return error::end_of_file;
        std::string_view typed = trimmed({answer, static_cast<std::size_t>(length)});
        if (typed.size() > max_name_length) return error::bad_file_name;
        if (!typed.empty()) {
            name.assign(typed);
            return 0;
        }
    }
}

}  // namespace io::detail

namespace io {

using namespace detail;

bool exists(std::string_view file) {
    std::string_view name = given_name(file);
    if (name.empty() || name.size() > max_name_length) return false;
    if (device_named(name) != Device::none || slot_named(name)) return true;
    Name n;
    n.assign(name);
    return platform::os.exists(n.text);
}

std::string_view file_name(std::string_view given) { return given_name(given); }
bool same_file_name(std::string_view a, std::string_view b) { return same_name(a, b); }
bool is_device_name(std::string_view name) { return device_named(name) != Device::none; }

}  // namespace io
