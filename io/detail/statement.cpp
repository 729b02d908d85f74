/*
 * Settles a statement's outcome: the caller sees end_of_file as end_of_file_status, other codes
 * unchanged.
 */
#include "io/detail/statement.hpp"

#include "io/detail/program.hpp"

namespace talix::io::detail {

std::int16_t conclude_as_handled(const Statement& s, std::int16_t code) {
    std::int16_t seen = code == error::end_of_file ? end_of_file_status : code;
    using K = Handling::Kind;
    // An end branch handles only end of file; a status variable or error branch handles every
    // failure.
    bool handled = code == 0 || s.handling.kind == K::status || s.handling.kind == K::error_branch ||
                   (s.handling.kind == K::end_branch && code == error::end_of_file);
    if (!handled) terminate(code, s.verb, s.name, s.why);
    if (s.handling.var) *s.handling.var = seen;
    return seen;
}

}  // namespace talix::io::detail
