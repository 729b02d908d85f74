// File names as the layer takes them: a given name up to its first NUL with
// the blanks at both ends removed, compared without regard to case; device
// names by their base name; and how a name's parts meet the entries of a
// directory. A blank name is filled above these rules (file_name_question.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/detail/internal.hpp"
#include <talix/io/code_page.hpp>

namespace talix::io::detail {

inline constexpr int max_name_length = 79;

// A name or path made to be filled at once, by a step that makes many of
// them: only its first byte is cleared, so that it reads as empty until then.
struct Unfilled {};
inline constexpr Unfilled unfilled{};

// A name or a path kept in place, its text NUL-terminated within it.
template <std::size_t capacity, class Length>
struct BoundedText {
    char text[capacity + 1];
    Length length = 0;
    constexpr BoundedText() : text{} {}
    explicit BoundedText(Unfilled) { text[0] = '\0'; }
    std::string_view view() const { return {text, length}; }
    void clear() {
        length = 0;
        text[0] = '\0';
    }
    // Cut to the capacity.
    void assign(std::string_view s) {
        length = static_cast<Length>(std::min(s.size(), capacity));
        std::copy_n(s.data(), length, text);
        text[length] = '\0';
    }
};

using Name = BoundedText<std::size_t{max_name_length}, std::uint8_t>;

// A name as the file system spells it: each of a name's bytes may take up to
// max_character_bytes there.
inline constexpr std::size_t max_path_length = std::size_t{max_name_length} * max_character_bytes;
using Path = BoundedText<max_path_length, std::uint16_t>;

// The name as a statement gives it: up to its first NUL, blanks trimmed.
std::string_view given_name(std::string_view text);

// Two names of one file: equal in any case. The letters that have cases are
// those of the code page that names are in (file_system_names.hpp), or the
// ASCII letters when names are the system's bytes.
bool same_name(std::string_view a, std::string_view b);

// The byte of a letter's upper case in the code page that names are in; the
// byte itself for one without a case pair (only the ASCII letters have pairs
// when names are the system's bytes).
char name_upper(char c);

// The upper case of each of the 256 bytes, as the code page's letters have
// it, or none for the ASCII letters alone: file_system_names.cpp sets them
// when names are converted.
void set_name_cases(const unsigned char* upper);

// "CON", "NUL", ... : the device a name stands for, by its base name, with
// or without a directory before it.
enum class Device : std::uint8_t { none, console, error_output, serial, printer, null, aux };
Device device_named(std::string_view name);

// The package's names separate directories with '\' as well as '/'.
constexpr bool is_separator(char c) { return c == '/' || c == '\\'; }

// The name as the file system takes it: each '\' a '/', and the blanks at
// both ends of each part removed (those inside a part stay). Writes at most
// name.size() bytes to `into` and gives their number.
std::size_t normalized(std::string_view name, char* into);

// Why a name cannot be mapped onto this system's files (a drive letter, a
// network name), or empty when it can.
std::string_view unmappable(std::string_view name);

// Why a path, as the file system spells it, would reach one of the system's
// own devices rather than a disk file, or empty when it would not.
std::string_view taken_for_device(std::string_view path);

// The entries of a directory that one part of a name meets: an entry of
// exactly that spelling, else the entries equal to it in any case.
struct Match {
    enum class Kind : std::uint8_t { none, exact, other_case, several } kind = Kind::none;
    Name entry;  // exact and other_case: the entry as the directory spells it
};
// Adds the entries in `names`, each ended by a NUL, to what `m` has met.
void match_entries(std::string_view part, std::string_view names, Match& m);
// How many of the entries in `names` equal `part` in any case, itself included.
int entries_in_any_case(std::string_view part, std::string_view names);

}  // namespace talix::io::detail
