// File names as the layer takes them: a given name up to its first NUL with
// the blanks at both ends removed, compared without regard to case; device
// names by their base name; and a blank name replaced by the next unused
// command-line argument, else asked for on the console.
#pragma once

#include <cstdint>
#include <string_view>

namespace io::detail {

inline constexpr int max_name_length = 79;

struct Name {
    char text[max_name_length + 1] = {};
    std::uint8_t length = 0;
    std::string_view view() const { return {text, length}; }
    void assign(std::string_view s);
};

// The name as a statement gives it: up to its first NUL, blanks trimmed.
std::string_view given_name(std::string_view text);

// Two names of one file: equal in any case.
bool same_name(std::string_view a, std::string_view b);

// "CON", "NUL", ... : the device a name stands for, by its base name.
enum class Device : std::uint8_t { none, console, error_output, serial, printer, null, aux };
Device device_named(std::string_view name);

void keep_arguments(int argc, char** argv);

// Fills `name` for `unit`; end_of_file when the console input ends before
// an answer.
std::int16_t file_name_for(std::int32_t unit, Name& name);

}  // namespace io::detail
