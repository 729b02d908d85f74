// A blank file name filled: by the next unused command-line argument, else
// by asking the console for one.
#pragma once

#include <cstdint>

#include "io/detail/internal.hpp"
#include "io/detail/names.hpp"

namespace talix::io::detail {

// The command-line arguments, each taken in the code page that names are
// in when it serves a blank name.
void keep_arguments(int argc, char** argv);

// Fills `name` for `unit`; end_of_file when the console input ends before
// an answer.
std::int16_t file_name_for(std::int32_t unit, Name& name);

}  // namespace talix::io::detail
