// The console: standard input and output as record devices. When both are
// a terminal, reading and writing share one state; when either is
// redirected, each direction has a state of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/stream.hpp"

namespace talix::io::detail {

inline constexpr std::int32_t console_record_length = 132;

// Writes a record whose first character is its carriage control: the line
// end it asks for comes before the text, never after.
std::int16_t write_controlled(Stream&, Carriage&, std::string_view record, bool non_advancing);

// Looks at standard input and output; the first console use does it.
void start_console();
void reset_console();  // back to the state at program start (tests)

// The output line: whether a record has been written and its line not yet
// ended; the stop's line end reads it and leaves it as it is.
bool output_line_open();
// Ends an open output line (a close of the console unit).
void end_output_line();
// A line of the layer's own, as the file-name question is: the open line is
// ended and the question starts at the beginning of the next.
void begin_own_line();

std::int16_t console_write(std::string_view record, bool non_advancing);

// A console output record of `length` characters (at least 1) made where it
// goes, in the output buffer: what its first character `first` asks for is
// done, and the other length - 1 characters go where the result points; the
// caller puts them there and ends with console_record_made. nullptr, with
// nothing done, when the record does not fit what is left of the buffer.
char* console_record_space(char first, std::int32_t length, bool non_advancing);
std::int16_t console_record_made();

// Reads one console record into `record`: end_of_file at end of input.
std::int16_t console_read(std::span<char> record, std::int32_t& length);
// A console read statement completed: the user's Enter ended the line.
void console_read_done();

// Reads one raw line of standard input, without any record rules; false
// at end of input.
bool console_line(std::span<char> into, std::int32_t& length);

// Writes bytes to standard output as they are (the stop text, questions of
// the layer itself).
void console_put(std::string_view bytes);
void flush_console();

// At program exit: ends an open line of the direction last used.
void close_console();

}  // namespace talix::io::detail
