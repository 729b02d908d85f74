// A program's answers to a lone --help or --version (io::About).
#pragma once

#include <cstdint>

#include "io/detail/internal.hpp"
#include <talix/io/io.hpp>

namespace talix::io::detail {

enum class Asked : std::uint8_t { nothing, help, version };

// What the command line asks of a program that has an About.
Asked asked(int argc, char** argv, const About& about);

// The usage or the version line on standard output: 0, or the error number
// of the write that failed.
std::int16_t write_answer(Asked, const About& about);

}  // namespace talix::io::detail
