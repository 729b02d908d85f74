#include "io/detail/names.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "io/detail/platform.hpp"
#include <talix/io/chars.hpp>

namespace talix::io::detail {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_letter(char c) { return upper(c) >= 'A' && upper(c) <= 'Z'; }

constexpr std::string_view drive_letter = "invalid file name: this system has no drive letters";
constexpr std::string_view network_name = "invalid file name: this system has no network names";
constexpr std::string_view device_name = "invalid file name: this system takes it for a device";

struct DeviceName {
    std::string_view name;
    Device device;
};
constexpr DeviceName device_names[] = {
    {"CON", Device::console},  {"USER", Device::console}, {"ERR", Device::error_output},
    {"COM1", Device::serial},  {"LINE", Device::serial},  {"PRN", Device::printer},
    {"LPT1", Device::printer}, {"NUL", Device::null},     {"AUX", Device::aux},
};
constexpr auto device_name_lengths = [] {
    std::pair<std::size_t, std::size_t> range{SIZE_MAX, 0};
    for (const DeviceName& d : device_names)
        range = {std::min(range.first, d.name.size()), std::max(range.second, d.name.size())};
    return range;
}();

struct Cases {
    bool on = false;
    unsigned char upper[256];
};
Cases cases;

}  // namespace

void set_name_cases(const unsigned char* upper) {
    cases.on = upper != nullptr;
    if (cases.on) std::copy_n(upper, 256, cases.upper);
}

char name_upper(char c) {
    if (cases.on) return static_cast<char>(cases.upper[static_cast<unsigned char>(c)]);
    return upper(c);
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
    std::size_t begin = name.size();
    while (begin > 0 && !is_separator(name[begin - 1])) --begin;
    std::string_view last = trimmed(name.substr(begin));
    std::string_view base = last.substr(0, last.rfind('.'));
    // Every open of a named file asks: most names are settled by their length.
    if (base.size() < device_name_lengths.first || base.size() > device_name_lengths.second)
        return Device::none;
    char upper[device_name_lengths.second];
    for (std::size_t i = 0; i < base.size() && i < sizeof upper; ++i) upper[i] = name_upper(base[i]);
    for (const DeviceName& d : device_names)
        if (d.name.size() == base.size() && std::equal(d.name.begin(), d.name.end(), upper,
                                                       [](char x, char u) { return name_upper(x) == u; }))
            return d.device;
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

// Where the system reads device names in every file name (Windows), the last
// part of a path is a device's when what stands before its first full stop,
// without a colon at its end and the blanks around, is CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, or COM or LPT and one digit (0 to 9, or a superscript 1,
// 2 or 3), in any case: "NUL.A.SAV", "con.x.dat", "COM2", "LPT9.TXT",
// "nul:". An open of it would reach the device, its existence be the
// device's. Such a name is refused, the name of no file, rather than made a
// disk file through the system's literal path form: a file made so could be
// opened, renamed or deleted by no other program on the system, the user's
// own tools among them. Recent versions of the system read fewer of these
// names; the widest rule is taken, so that a name means the same on each.
// The layer's own device names never come here: "NUL" and "AUX" are opened
// as the system's devices by the names it gives them (device_path).
std::string_view taken_for_device(std::string_view path) {
    if (!platform::os.system_device_names()) return {};
    std::size_t separator = path.find_last_of("/\\");
    std::string_view base = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // The blanks around the part are the layer's to drop (normalized).
    base = trimmed(base.substr(0, base.find('.')));
    if (!base.empty() && base.back() == ':') base = trimmed(base.substr(0, base.size() - 1));
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (same_name(base, device)) return device_name;
    if (base.size() < 4 || !(same_name(base.substr(0, 3), "COM") || same_name(base.substr(0, 3), "LPT")))
        return {};
    std::string_view number = base.substr(3);
    const bool digit = number.size() == 1 && number[0] >= '0' && number[0] <= '9';
    // The superscripts in UTF-8, as the system's names are spelt.
    const bool superscript = number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
    return digit || superscript ? device_name : std::string_view{};
}

// The caller may pass a directory in several batches, since m carries over. An exact entry ends
// the search and replaces what was met before; with other spellings only, the first gives
// other_case and a second gives several. For "a.txt", the entries "A.TXT" and "A.txt" give
// several, and a later "a.txt" still makes it exact.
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
        // The last entry may lack its NUL: find then gives npos, and the minimum ends the entry at
        // the end of names.
        std::size_t end = std::min(names.find('\0', at), names.size());
        n += same_name(names.substr(at, end - at), part);
        at = end + 1;
    }
    return n;
}

}  // namespace talix::io::detail
