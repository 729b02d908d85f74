// A program's start and end: the start-up that keeps the command line and
// looks at the console, the stop, the program exit that closes every unit,
// and the I/O error termination with its report.
#pragma once

#include <cstdint>
#include <string_view>

#include "io/detail/statement.hpp"

namespace io::detail {

inline constexpr std::string_view layer_stop_message = "Stop - Program terminated.";
inline constexpr int error_status = 1;

// Closes every unit still connected and ends an open console line.
void close_everything();

[[noreturn]] void program_exit(int status);

// Returning from main ends the program as an exit with status 0 does.
void at_normal_end();

// The report on standard error for error `code` in statement `verb` on
// `file`, then program exit with status 1. Its message is `why`, or the
// number's own when `why` is empty.
[[noreturn]] void terminate(std::int16_t code, Verb verb, std::string_view file, std::string_view why = {});

// The report itself, as bytes.
std::string_view error_report(std::int16_t code, Verb verb, std::string_view file, std::span<char> into,
                              std::string_view why = {});

void reset_program();  // tests

}  // namespace io::detail
