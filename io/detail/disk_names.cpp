#include "io/detail/disk_names.hpp"

#include <algorithm>

#include "io/detail/names.hpp"
#include "io/detail/platform.hpp"

namespace talix::io::detail {

using platform::os;

namespace {

constexpr std::string_view name_too_long = "invalid file name: too long";
constexpr std::string_view several_in_case = "invalid file name: several files differ from it only in case";
constexpr std::string_view folder_unread = "invalid file name: its folder could not be read";
char entries[8192];  // one read of a directory's names

// Hands each read of the directory `path` to `take`, which answers whether
// it needs more. Returns 0, or the system's failure when the directory
// could not be read to the end that `take` asked for; a directory that does
// not exist holds nothing.
template <class Take>
int read_entries(const char* path, Take take) {
    int handle = os.open_directory(path);
    if (handle < 0) return os.open_error(handle) == error::file_not_found ? 0 : handle;
    long n;
    while ((n = os.read_directory(handle, entries, sizeof entries)) > 0 &&
           take(std::string_view{entries, static_cast<std::size_t>(n)})) {
    }
    os.close_directory(handle);
    return n < 0 ? static_cast<int>(n) : 0;
}

// What the directory `path` holds for `part`; `unread` gets the failure of
// a directory that could not be read, which is then taken as holding
// nothing more.
Match look_in(const char* path, std::string_view part, int& unread) {
    Match m;
    if (int failure = read_entries(path, [&](std::string_view names) {
            match_entries(part, names, m);
            return m.kind != Match::Kind::exact;
        }))
        unread = failure;
    return m;
}

// The part path[at, stop) as its directory spells it; path[0, at) is that
// directory, found already. A part longer than any name the layer takes
// (only a path given to talix-inspect has one) is taken as it stands.
Match::Kind find_part(std::span<char> path, std::size_t at, std::size_t stop, int& unread) {
    if (stop - at > max_name_length) return Match::Kind::none;
    Name part;
    part.assign({path.data() + at, stop - at});
    path[at] = '\0';
    Match m = look_in(at == 0 ? "." : path.data(), part.view(), unread);
    std::copy_n(m.kind == Match::Kind::none ? part.text : m.entry.text, part.length, path.data() + at);
    return m.kind;
}

// Each part of path[from, end) that does not exist as spelt is replaced by
// the entry it matches in another case, up to the first that matches none.
// The last part is looked for in its directory at once when `last_absent`
// says the whole path does not exist as spelt, as long as no part before it
// was replaced, or when `last_in_directory` asks for it. A directory that
// cannot be read holds no entry in another case, and `unread` gets its
// failure: a file found, or made, by the name as it stands loses nothing.
Lookup find_parts(std::span<char> path, std::size_t from, std::size_t end, int& unread,
                  bool last_absent = false, bool last_in_directory = false) {
    bool replaced = false;
    for (std::size_t at = from; at < end;) {
        std::size_t stop = std::find(path.begin() + at, path.begin() + end, '/') - path.begin();
        if (stop > at) {
            char after = path[stop];
            path[stop] = '\0';
            const bool known = stop == end && (last_in_directory || (last_absent && !replaced));
            Match::Kind k =
                !known && os.exists(path.data()) ? Match::Kind::exact : find_part(path, at, stop, unread);
            path[stop] = after;
            if (k == Match::Kind::several) return Lookup::ambiguous;
            if (k == Match::Kind::none) return Lookup::absent;
            replaced = replaced || k == Match::Kind::other_case;
        }
        at = stop + 1;
    }
    return Lookup::found;
}

// Whether the directory `path` holds more than one entry equal to `part` in
// any case; `unread` gets the failure of a directory that could not be read.
bool several_entries(const char* path, std::string_view part, int& unread) {
    int found = 0;
    if (int failure = read_entries(path, [&](std::string_view names) {
            found += entries_in_any_case(part, names);
            return found < 2;
        }))
        unread = failure;
    return found > 1;
}

// Whether the name read with its '\' as separators, and the blanks around its
// parts dropped, leads to an existing file too.
bool second_reading_exists(std::string_view name, int& unread) {
    char path[max_name_length + 1];
    std::size_t end = normalized(name, path);
    if (std::string_view{path, end} == name) return false;
    path[end] = '\0';
    return find_parts(path, 0, end, unread) != Lookup::absent;
}

// Whether the name is its own file-system form (normalized): no '\\', and
// no blank at either end of a part.
bool own_form(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\') return false;
        const bool part_begins = i == 0 || name[i - 1] == '/',
                   part_ends = i + 1 == name.size() || name[i + 1] == '/';
        if (name[i] == ' ' && (part_begins || part_ends)) return false;
    }
    return true;
}

}  // namespace

std::string_view shared_name(std::string_view name, std::string_view path) {
    // A directory that cannot be read cannot tell: the delete is refused.
    int unread = 0;
    // The name as given exists as given only when it was found as it stands.
    if (path == name && second_reading_exists(name, unread)) return several_in_case;
    std::size_t slash = path.rfind('/');
    std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (part.size() > max_name_length) return {};
    char directory[max_name_length + 1] = ".";
    if (slash != std::string_view::npos) {
        std::size_t n = std::max<std::size_t>(slash, 1);  // "/x" lies in "/"
        std::copy_n(path.data(), n, directory);
        directory[n] = '\0';
    }
    // Its directory is read last, right before the file is removed.
    if (several_entries(directory, part, unread)) return several_in_case;
    return unread ? folder_unread : std::string_view{};
}

FoundPath path_as_given(std::string_view name, std::span<char> into, std::string_view directory) {
    if (std::string_view why = unmappable(name); !why.empty()) return {Lookup::refused, 0, why};
    if (!name.empty() && is_separator(name[0])) directory = {};
    std::size_t from = directory.empty() ? 0 : directory.size() + 1;
    if (from + name.size() + 1 > into.size()) return {Lookup::refused, 0, name_too_long};
    std::copy(directory.begin(), directory.end(), into.begin());
    if (from > 0) into[from - 1] = '/';
    std::copy(name.begin(), name.end(), into.begin() + from);
    std::size_t end = from + name.size();
    into[end] = '\0';
    return {Lookup::found, end};
}

FoundPath find_path(std::string_view name, std::span<char> into, std::string_view directory,
                    AsGiven as_given) {
    FoundPath given = path_as_given(name, into, directory);
    if (given.lookup == Lookup::refused) return given;
    const bool own = own_form(name);
    // A name that exists as given is that file.
    const bool ask = as_given == AsGiven::ask || (as_given == AsGiven::in_directory && !own);
    if (ask && os.exists(into.data())) return given;
    const std::size_t from = given.length - name.size();
    const std::size_t end = own ? given.length : from + normalized(name, into.data() + from);
    into[end] = '\0';
    int unread = 0;  // the name as it stands is tried then: a lookup loses nothing by it
    Lookup found = find_parts(into, from, end, unread, own, as_given == AsGiven::in_directory);
    return {found, end, found == Lookup::ambiguous ? several_in_case : std::string_view{}};
}

}  // namespace talix::io::detail
