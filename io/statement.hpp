// One I/O statement in progress: what it is (for the error report), and how
// its caller wants failures handled.
#pragma once

#include <cstdint>
#include <string_view>

#include "io/io.hpp"
#include "io/units.hpp"

namespace io::detail {

enum class Verb : std::uint8_t { open, close, read, write, inquire, backspace, endfile, locking, rewind };

struct Statement {
    Verb verb;
    Handling handling;
    Name name;  // the file the report names

    Statement(Verb v, Handling h) : verb(v), handling(h) {}
    void names(const Connection& c) { name = c.name; }
    void names(std::string_view file) { name.assign(file); }
};

// Ends a statement with `code` (0, or an error number): sets its status
// variable and returns what its caller sees; a failure the statement does
// not handle ends the program through the I/O error termination.
std::int16_t conclude(const Statement&, std::int16_t code);

}  // namespace io::detail
