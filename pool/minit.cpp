// Laying out an empty pool.
#include "pool/access.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

using namespace pool;
using namespace pool::detail;

namespace {
constexpr auto trace = io::layout(io::text(" %MINIT-D-mlen="), io::integer(7));
}

void MINIT(std::int32_t& mlen, std::int16_t& ierr) {
    io::write(io::console_out, trace, mlen);
    ierr = status::ok;

    // The same length again keeps the pool, its blocks and its current block.
    if (word(at::hlen) == hlen && get4(at::mlen) == mlen && word(at::elen) == elen) return;

    // The routines address words 1 .. 32768 only, so a longer pool is refused
    // like a short one, and the array is left as it was.
    if (mlen < min_mlen || mlen > max_mlen) {
        ierr = status::no_room;
        return;
    }

    word(at::hlen) = hlen;
    put4(at::mlen, mlen);
    put4(at::nent, 1);
    word(at::cpw) = cpw;
    word(at::wpn) = wpn;
    word(at::elen) = static_cast<std::int16_t>(word(at::wpn) + 2);
    put4(at::mfree, mlen - (hlen + elen));
    put4(at::nfree, 1);

    // Entry 1 becomes the free entry: a NUL name and all the free words.
    std::int32_t e = entry_word(mlen, elen, 1);
    for (int w = 0; w < wpn; ++w) word(e + entry::name + w) = 0;
    MPUT4(word(e + entry::length), word(at::mfree));

    for (int i = 1; i <= name_bytes; ++i) name_byte(at::lname, i) = ' ';
    put4(at::lpos, 0);
    put4(at::lbase, 0);
}
