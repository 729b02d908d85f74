// The console's edge. With a code page set (TALIX_CODEPAGE), the bytes
// between the console's streams and the terminal are converted here, and
// nowhere else: records stay code-page bytes, so columns, widths, carriage
// control and the 132-byte pieces count code-page characters. Standard
// input, output and error are converted whatever they are, terminal or
// pipe; files never are.
#pragma once

#include <cstddef>

#include "io/detail/internal.hpp"
#include <talix/io/code_page.hpp>

namespace talix::io::detail {

// What a typed character the code page cannot hold, or a malformed
// sequence, becomes: never Ctrl-Z, which is the end of input.
inline constexpr char substitute = '?';

// Standard output's buffer: redirected output goes out in writes of it whole.
inline constexpr std::size_t console_output_buffer = 262144;

// From now on, converts between `page` and the terminal's `set`.
void start_console_edge(const CodePage& page, const TerminalSet& set);
void reset_console_edge();  // tests

// Whether the standard stream `fd` (platform::standard_input, _output or
// _error) is converted here: the one answer for every place that attaches
// one to a stream or writes a report to it.
bool standard_stream_converted(int fd);

// As os.write, converting code-page bytes to the terminal's: a count of
// code-page bytes taken, or a failure.
long write_converted(int fd, const char* bytes, std::size_t n);

// As os.read, converting the terminal's bytes to code-page bytes, one a
// character: a count of those, 0 at the end of the input. A character split
// between two reads is joined; one that the end of the input cuts is a
// substitute, and the end of the input follows it.
long read_converted(int fd, char* into, std::size_t n);

}  // namespace talix::io::detail
