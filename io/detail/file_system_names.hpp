// File names at the file system's edge. With a code page for names (the
// code page setting, or where the system has one, its own when the setting
// is unset), the layer's names are the code page's bytes, one a letter, and
// the file system's are its own set's: they are converted here, and nowhere
// else. Without one, a name's bytes are the system's as they stand.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/names.hpp"
#include <talix/io/code_page.hpp>

namespace talix::io::detail {

// From now on, names are `page`'s bytes and the file system's are `system`'s.
void start_file_system_names(const CodePage& page, const TerminalSet& system);
void reset_file_system_names();  // tests: the bytes as they stand again
bool file_names_converted();

// The code page's names that the file system's set cannot spell, and the
// system's that the code page cannot hold, give none.
inline constexpr std::size_t no_name = static_cast<std::size_t>(-1);

// `name`, in the code page's bytes, as the file system spells it, put into
// `into`: the bytes written, or no_name when a byte is no character of the
// code page, the file system's set lacks one, or `into` is too short. No
// file has such a name, and none can be made.
std::size_t system_spelling(std::string_view name, std::span<char> into);
// Whether the file system can spell `name`, however long.
bool spellable(std::string_view name);

// An entry of a directory, as the file system spells it, in the code page's
// bytes; false when the code page lacks one of its characters (it then
// matches no name) or it is longer than any name.
bool code_page_spelling(std::string_view entry, Name& into);

// Two paths, as the file system spells them, of one file: equal in any
// case, in the code page's letters when names are converted.
bool same_path(std::string_view a, std::string_view b);

// A command-line argument, as the system gives it, in the code page's
// bytes: a character the code page lacks becomes the substitute, as in
// typed input.
void take_argument(std::string_view argument, Name& into);

}  // namespace talix::io::detail
