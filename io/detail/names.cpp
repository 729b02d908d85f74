#include "io/detail/names.hpp"

#include <algorithm>
#include <cstdio>

#include "io/detail/console.hpp"
#include "io/detail/file_system_names.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/chars.hpp>
#include <talix/io/errors.hpp>

namespace talix::io::detail {

namespace {

constexpr std::string_view question = "File name missing or blank - please enter file name";
constexpr std::int32_t answer_length = 80;  // the line end included

struct Arguments {
    int count = 0;
    char** values = nullptr;
    int used = 0;  // each argument serves one blank name, in order
};
Arguments arguments;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_letter(char c) { return upper(c) >= 'A' && upper(c) <= 'Z'; }

constexpr std::string_view drive_letter = "invalid file name: this system has no drive letters";
constexpr std::string_view network_name = "invalid file name: this system has no network names";

// An argument of blanks is used up without giving a name.
bool next_argument(Name& name) {
    if (arguments.used + 1 >= arguments.count) return false;
    Name taken;
    take_argument(platform::os.argument(arguments.values, ++arguments.used), taken);
    name.assign(trimmed(taken.view()));
    return name.length > 0;
}

}  // namespace

void Name::assign(std::string_view s) {
    length = static_cast<std::uint8_t>(std::min<std::size_t>(s.size(), max_name_length));
    std::copy_n(s.data(), length, text);
    text[length] = '\0';
}

void Path::assign(std::string_view s) {
    length = static_cast<std::uint16_t>(std::min(s.size(), max_path_length));
    std::copy_n(s.data(), length, text);
    text[length] = '\0';
}

std::string_view given_name(std::string_view text) {
    std::size_t nul = text.find('\0');
    return trimmed(nul == std::string_view::npos ? text : text.substr(0, nul));
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return name_upper(x) == name_upper(y); });
}

Device device_named(std::string_view name) {
    std::size_t separator = name.find_last_of("/\\");
    std::string_view last = trimmed(separator == std::string_view::npos ? name : name.substr(separator + 1));
    std::size_t dot = last.rfind('.');
    std::string_view base = dot == std::string_view::npos ? last : last.substr(0, dot);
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

std::size_t normalized(std::string_view name, char* into) {
    std::size_t n = 0;
    for (std::size_t at = 0;;) {
        std::size_t end = at;
        while (end < name.size() && !is_separator(name[end])) ++end;
        std::string_view part = trimmed(name.substr(at, end - at));
        n = std::copy(part.begin(), part.end(), into + n) - into;
        if (end == name.size()) return n;
        into[n++] = '/';
        at = end + 1;
    }
}

std::string_view unmappable(std::string_view name) {
    if (platform::os.drives_and_network_names()) return {};
    if (name.size() >= 2 && is_letter(name[0]) && name[1] == ':') return drive_letter;
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return network_name;
    return {};
}

void match_entries(std::string_view part, std::string_view names, Match& m) {
    for (std::size_t at = 0; at < names.size() && m.kind != Match::Kind::exact;) {
        std::size_t end = names.find('\0', at);
        if (end == std::string_view::npos) end = names.size();
        std::string_view entry = names.substr(at, end - at);
        at = end + 1;
        if (entry == part) {
            m.kind = Match::Kind::exact;
            m.entry.assign(entry);
        } else if (same_name(entry, part)) {
            m.kind = m.kind == Match::Kind::none ? Match::Kind::other_case : Match::Kind::several;
            m.entry.assign(entry);
        }
    }
}

int entries_in_any_case(std::string_view part, std::string_view names) {
    int n = 0;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = std::min(names.find('\0', at), names.size());
        n += same_name(names.substr(at, end - at), part);
        at = end + 1;
    }
    return n;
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

}  // namespace talix::io::detail
