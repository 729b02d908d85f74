/*
 * Reads the parameter record into a Parameters value and decides whether its counts can be used,
 * reporting a refusal on the console and returning false.
 */
#include "memtes/parameters.hpp"

#include "pool/layout.hpp"

namespace io = talix::io;

namespace memtes {

namespace {

// A record holds nword pool words, two bytes each, within the layer's longest record.
constexpr std::int16_t max_nword = io::max_record_length / 2;

constexpr auto pool_refused = io::layout(io::text(" %MEMTES-E-Pool of "), io::integer(),
                                         io::text(" words cannot be laid out (100 to 32768)"));
constexpr auto save_refused = io::layout(
    io::text(" %MEMTES-E-Save file of "), io::integer(), io::text(" records of "), io::integer(),
    io::text(" words cannot be written (1 or more records of 1 to "), io::integer(), io::text(" words)"));

}  // namespace

void read_parameter_record(Parameters& p) {
    // The argument order follows the columns of parameter_lines, so code comes before iunit
    // although the struct declares them the other way round.
    io::read(parameter_unit, parameter_lines, p.letters[0], p.letters[1], p.letters[2], p.letters[3],
             p.letters[4], p.letters[5], p.sname, p.code, p.iunit, p.nrec, p.nword);
}

bool parameters_usable(const Parameters& p, std::int32_t mlen) {
    if (mlen < pool::min_mlen || mlen > pool::max_mlen) {
        io::write(io::console_out, pool_refused, mlen);
        return false;
    }
    // The product alone is not enough: nrec -10 and nword -10 give mlen 100, which passes the
    // check above.
    if (p.nrec < 1 || p.nword < 1 || p.nword > max_nword) {
        io::write(io::console_out, save_refused, p.nrec, p.nword, max_nword);
        return false;
    }
    return true;
}

}  // namespace memtes
