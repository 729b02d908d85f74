// File names a program leaves blank: the next unused command-line argument,
// else the question to the user.
#pragma once

#include <cstdint>

#include "io/units.hpp"

namespace io::detail {

void keep_arguments(int argc, char** argv);

// Fills `name` for `unit`; end_of_file when the console input ends before
// an answer.
std::int16_t file_name_for(std::int32_t unit, Name& name);

// The name as a statement gives it: up to its first NUL, blanks trimmed.
std::string_view given_name(std::string_view text);

}  // namespace io::detail
