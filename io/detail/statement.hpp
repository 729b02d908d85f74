// One I/O statement in progress: what it is (for the error report), and how
// its caller wants failures handled.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"
#include <talix/io/io.hpp>

namespace talix::io::detail {

enum class Verb : std::uint8_t { open, close, read, write, rewind };

struct Statement {
    Verb verb;
    Handling handling;
    std::string_view name;  // the file the report names
    std::string_view why;   // the report's message when the number's own says too little

    Statement(Verb v, Handling h) : verb(v), handling(h) {}
    Statement(const Statement&) = delete;  // `name` may point into the statement itself

    // A connection outlives the read or write statement that names it, so its
    // name is not copied: every statement would pay for a copy that few
    // reports use.
    void names(const Connection& c) { name = c.name.view(); }
    // A name the caller keeps until the statement ends (an open's own
    // argument) is not copied either; it is cut as a copy would be.
    void names_kept(std::string_view file) { name = file.substr(0, max_name_length); }
    // Any other name is copied: a close ends the connection it names.
    void names(std::string_view file) {
        std::size_t n = std::min<std::size_t>(file.size(), max_name_length);
        std::copy_n(file.data(), n, copy_);
        name = {copy_, n};
    }

   private:
    char copy_[max_name_length];  // not cleared: only the bytes of `name` are used
};

// Ends a statement with `code` (0, or an error number): sets its status
// variable and returns what its caller sees; a failure the statement does
// not handle ends the program through the I/O error termination.
std::int16_t conclude_as_handled(const Statement&, std::int16_t code);
// Most statements succeed with no status variable: nothing to do then.
inline std::int16_t conclude(const Statement& s, std::int16_t code) {
    return code == 0 && !s.handling.var ? 0 : conclude_as_handled(s, code);
}

}  // namespace talix::io::detail
