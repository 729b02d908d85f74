// A program's start and end: the start-up that keeps the command line and
// looks at the console, the stop, the program exit that closes every unit,
// and the I/O error termination with its report.
#pragma once

#include <cstdint>
#include <string_view>

#include "io/detail/exit_status.hpp"
#include "io/detail/internal.hpp"
#include "io/detail/statement.hpp"

namespace talix::io::detail {

inline constexpr std::string_view layer_stop_message = "Stop - Program terminated.";
inline constexpr std::string_view null_device = "NUL";

// Closes every unit still connected and ends an open console line.
void close_everything();

[[noreturn]] void program_exit(int status);

// Returning from main ends the program as an exit with status 0 does.
void at_normal_end();

// Console output that could not be written after its statement had ended
// (the flush before a read or at the exit): those writes had no handler,
// so the program ends with the report; during the exit, once every unit is
// closed.
void console_output_lost(std::int16_t code);

// The report on standard error for error `code` in statement `verb` on
// `file`, then program exit with status 1. Its message is `why`, or the
// number's own when `why` is empty.
[[noreturn]] void terminate(std::int16_t code, Verb verb, std::string_view file, std::string_view why = {});

// The report itself, as bytes.
std::string_view error_report(std::int16_t code, Verb verb, std::string_view file, std::span<char> into,
                              std::string_view why = {});

void reset_program();  // tests

}  // namespace talix::io::detail
