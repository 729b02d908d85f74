#include "io/detail/disk_names.hpp"

#include <algorithm>

#include "io/detail/file_system_names.hpp"
#include "io/detail/names.hpp"
#include "io/detail/platform.hpp"

namespace talix::io::detail {

using platform::os;

namespace {

constexpr std::string_view name_too_long = "invalid file name: too long";
constexpr std::string_view several_in_case = "invalid file name: several files differ from it only in case";
constexpr std::string_view unspellable =
    "invalid file name: a letter that this system's file names cannot hold";
constexpr std::string_view folder_unread = "invalid file name: its folder could not be read";
char entries[8192];  // one read of a directory's names
char taken[8192];    // those the code page holds, in its bytes

// The entries in `names`, each ended by a NUL, in the code page's bytes; an
// entry it cannot hold is left out, as it matches no name.
std::string_view in_code_page(std::string_view names) {
    if (!file_names_converted()) return names;
    std::size_t used = 0;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = std::min(names.find('\0', at), names.size());
        Name entry;
        if (code_page_spelling(names.substr(at, end - at), entry)) {
            std::copy_n(entry.text, entry.length + 1, taken + used);
            used += entry.length + 1u;
        }
        at = end + 1;
    }
    return {taken, used};
}

// Hands each read of the directory `path` to `take`, in the code page's
// bytes, and `take` answers whether it needs more. Returns 0, or the
// system's failure when the directory could not be read to the end that
// `take` asked for; a directory that does not exist holds nothing.
template <class Take>
int read_entries(const char* path, Take take) {
    int handle = os.open_directory(path);
    if (handle < 0) return os.open_error(handle) == error::file_not_found ? 0 : handle;
    long n;
    while ((n = os.read_directory(handle, entries, sizeof entries)) > 0 &&
           take(in_code_page({entries, static_cast<std::size_t>(n)}))) {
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
// directory, found already. A part that the code page cannot hold, or
// longer than any name the layer takes (only a path given on the command
// line has one), is taken as it stands. The entry found takes the part's
// bytes, as each pair of cases does (file_system_names.cpp).
Match::Kind find_part(std::span<char> path, std::size_t at, std::size_t stop, int& unread) {
    Name part;
    if (!code_page_spelling({path.data() + at, stop - at}, part)) return Match::Kind::none;
    const char kept = path[at];
    path[at] = '\0';
    Match m = look_in(at == 0 ? "." : path.data(), part.view(), unread);
    path[at] = kept;
    if (m.kind != Match::Kind::exact && m.kind != Match::Kind::other_case) return m.kind;
    char spelt[max_path_length];
    if (system_spelling(m.entry.view(), spelt) != stop - at) return Match::Kind::none;
    std::copy_n(spelt, stop - at, path.data() + at);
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

// Whether the directory `path` holds more than one entry equal to `part`, as
// the file system spells it, in any case; `unread` gets the failure of a
// directory that could not be read.
bool several_entries(const char* path, std::string_view part, int& unread) {
    Name letters;
    if (!code_page_spelling(part, letters)) return false;
    int found = 0;
    if (int failure = read_entries(path, [&](std::string_view names) {
            found += entries_in_any_case(letters.view(), names);
            return found < 2;
        }))
        unread = failure;
    return found > 1;
}

// The name with each '\' a '/' and the blanks around its parts dropped, as
// the file system spells it, in `into` after `from` bytes: the end, or
// no_name.
std::size_t spell_normalized(std::string_view name, std::span<char> into, std::size_t from) {
    char letters[max_name_length];
    if (name.size() > max_name_length) return no_name;
    std::size_t n = system_spelling({letters, normalized(name, letters)}, into.subspan(from));
    return n == no_name ? n : from + n;
}

// Whether the name read with its '\' as separators, and the blanks around its
// parts dropped, leads to an existing file too.
bool second_reading_exists(std::string_view name, int& unread) {
    char letters[max_name_length];
    if (name.size() > max_name_length || std::string_view{letters, normalized(name, letters)} == name)
        return false;
    char path[max_path_length + 1];
    std::size_t end = spell_normalized(name, {path, max_path_length}, 0);
    if (end == no_name) return false;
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

// Where the name begins in the path: after the directory and a '/', unless
// there is none or the name begins at the root.
std::size_t start_of_name(std::string_view name, std::string_view directory) {
    return directory.empty() || (!name.empty() && is_separator(name[0])) ? 0 : directory.size() + 1;
}

}  // namespace

std::string_view shared_name(std::string_view name, std::string_view path) {
    // A directory that cannot be read cannot tell: the delete is refused.
    int unread = 0;
    // The name as given exists as given only when it was found as it stands.
    char spelt[max_path_length];
    const std::size_t n = system_spelling(name, spelt);
    if (n != no_name && path == std::string_view{spelt, n} && second_reading_exists(name, unread))
        return several_in_case;
    std::size_t slash = path.rfind('/');
    std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (slash != std::string_view::npos && slash > max_path_length) return {};
    char directory[max_path_length + 1] = ".";
    if (slash != std::string_view::npos) {
        std::size_t n = std::max<std::size_t>(slash, 1);  // "/x" lies in "/"
        std::copy_n(path.data(), n, directory);
        directory[n] = '\0';
    }
    // Its directory is read last, right before the file is removed.
    if (several_entries(directory, part, unread)) return several_in_case;
    return unread ? folder_unread : std::string_view{};
}

FoundPath path_as_given(std::string_view name, std::span<char> into, std::string_view directory,
                        Spelling spelling) {
    if (std::string_view why = unmappable(name); !why.empty()) return {Lookup::refused, 0, why};
    // A name that cannot be spelt is refused as such before one too long; it
    // is spelt once, and asked about only when the spelling fails.
    auto refused = [&] {
        return spelling == Spelling::letters && !spellable(name)
                   ? FoundPath{Lookup::unspellable, 0, unspellable}
                   : FoundPath{Lookup::refused, 0, name_too_long};
    };
    const std::size_t from = start_of_name(name, directory);
    if (from + 1 > into.size()) return refused();
    if (from > 0) {
        std::copy(directory.begin(), directory.end(), into.begin());
        into[from - 1] = '/';
    }
    std::span<char> room = into.subspan(from, into.size() - from - 1);
    std::size_t n = name.size() > room.size() ? no_name : name.size();
    if (spelling == Spelling::letters)
        n = system_spelling(name, room);
    else if (n != no_name)
        std::copy(name.begin(), name.end(), room.begin());
    if (n == no_name) return refused();
    into[from + n] = '\0';
    if (std::string_view why = taken_for_device({into.data() + from, n}); !why.empty())
        return {Lookup::refused, 0, why};
    return {Lookup::found, from + n};
}

FoundPath find_path(std::string_view name, std::span<char> into, std::string_view directory, AsGiven as_given,
                    Spelling spelling) {
    FoundPath given = path_as_given(name, into, directory, spelling);
    if (given.lookup != Lookup::found) return given;
    const bool own = own_form(name);
    // A name that exists as given is that file.
    const bool ask = as_given == AsGiven::ask || (as_given == AsGiven::in_directory && !own);
    if (ask && os.exists(into.data())) return given;
    const std::size_t from = start_of_name(name, directory);
    std::size_t end = given.length;
    // Bytes that are the system's spelling already are normalized where they lie.
    const bool spelt = spelling == Spelling::system || !file_names_converted();
    if (!own && spelt) end = from + normalized(name, into.data() + from);
    if (!own && !spelt) end = spell_normalized(name, into.first(into.size() - 1), from);
    if (end == no_name) return {Lookup::refused, 0, name_too_long};
    into[end] = '\0';
    int unread = 0;  // the name as it stands is tried then: a lookup loses nothing by it
    Lookup found = find_parts(into, from, end, unread, own, as_given == AsGiven::in_directory);
    return {found, end, found == Lookup::ambiguous ? several_in_case : std::string_view{}};
}

}  // namespace talix::io::detail
