#include "memtes/parameters.hpp"

#include "pool/layout.hpp"

namespace memtes {

namespace {

// A record holds 2 * nword bytes, and the layer takes 1 to 65530.
constexpr std::int16_t max_nword = 32765;

// The columns v takes, sign included, so that a message shows it unpadded.
int columns(std::int32_t v) {
    int w = v < 0 ? 2 : 1;
    for (std::int64_t a = v < 0 ? -std::int64_t{v} : v; a >= 10; a /= 10) ++w;
    return w;
}

}  // namespace

void read_parameter_record(Parameters& p) {
    io::read(parameter_unit, parameter_lines, p.letters[0], p.letters[1], p.letters[2], p.letters[3],
             p.letters[4], p.letters[5], p.sname, p.code, p.iunit, p.nrec, p.nword);
}

bool parameters_usable(const Parameters& p, std::int32_t mlen) {
    if (mlen < pool::min_mlen || mlen > pool::max_mlen) {
        io::write(io::console_out,
                  io::layout(io::text(" %MEMTES-E-Pool of "), io::integer(columns(mlen)),
                             io::text(" words cannot be laid out (100 to 32768)")),
                  mlen);
        return false;
    }
    if (p.nrec < 1 || p.nword < 1 || p.nword > max_nword) {
        io::write(io::console_out,
                  io::layout(io::text(" %MEMTES-E-Save file of "), io::integer(columns(p.nrec)),
                             io::text(" records of "), io::integer(columns(p.nword)),
                             io::text(" words cannot be written (1 or more records of 1 to 32765 words)")),
                  p.nrec, p.nword);
        return false;
    }
    return true;
}

}  // namespace memtes
