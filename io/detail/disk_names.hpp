// The file on disk that a name means. A name that exists as given is that
// file; otherwise its parts are taken one by one, each the entry of its
// directory spelt exactly so or, failing that, the one entry equal to it in
// any case. Directories are read only for the parts that do not exist as
// spelt, so a name that exists as given costs no more than before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include <talix/io/io.hpp>

namespace talix::io::detail {

struct FoundPath {
    Lookup lookup;
    std::size_t length = 0;  // of the path, which `into` holds ended by a NUL
    std::string_view why{};  // ambiguous and refused: the message for a report
};

// How a lookup learns whether the name exists as given.
enum class AsGiven : std::uint8_t {
    ask,           // it asks the system first (an inquiry)
    absent,        // the caller's open of it found no such file
    in_directory,  // it reads the directory at once (a file to be made), and
                   // asks first only for a name that is not its own file-system form
};

// How a name's bytes are spelt: in the code page's letters, as the layer
// holds names (file_system_names.hpp), or as the file system spells them
// already (a path given on the command line).
enum class Spelling : std::uint8_t { letters, system };

// `name` as the layer takes it (given_name); `directory`, as the file system
// spells it, is put before a relative name as it stands. `into` must hold
// directory.size() + name.size() * max_character_bytes + 2 bytes; it
// receives the file system's spelling.
FoundPath find_path(std::string_view name, std::span<char> into, std::string_view directory = {},
                    AsGiven = AsGiven::ask, Spelling = Spelling::letters);

// The name as it stands, as the file system spells it, put after
// `directory` in `into` and ended by a NUL, as find_path tries it first;
// refused when the system cannot map it, unspellable when the file system
// cannot spell it.
FoundPath path_as_given(std::string_view name, std::span<char> into, std::string_view directory = {},
                        Spelling = Spelling::letters);

// Why removing `path` (the file system's spelling), the file found for `name`, could leave the name meaning
// another file, so that a file made anew under it could not be made: another
// entry of its directory equal to it in another case, or a second reading of
// the name (a literal '\' against a directory part). Empty when the name means
// this one file. Costs one read of the file's directory.
std::string_view shared_name(std::string_view name, std::string_view path);

}  // namespace talix::io::detail
