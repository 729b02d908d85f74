// Squeezing out the entries marked for removal.
//
// An entry is marked when its first four name bytes, read as one 32-bit
// value, are zero or negative; nfree then counts it and mfree already holds
// its block and entry words, so mfree is the length of the rebuilt free entry.
#include "pool/access.hpp"

using namespace pool;
using namespace pool::detail;

void MCOMPR() {
    // Nothing to squeeze on a pool that MINIT has not laid out, nor while only
    // the free entry is counted.
    if (!initialised()) return;
    if (get4(at::nfree) <= 1) return;

    std::int32_t mlen = get4(at::mlen);
    std::int32_t nent = get4(at::nent);
    std::int16_t el = word(at::elen);
    std::int32_t d = entry_word(mlen, el, 1);  // destination entry
    std::int32_t s = d;                        // source entry
    std::int32_t b = word(at::hlen) + 1;       // destination base
    std::int32_t a = b;                        // source base

    // Kept entries move up and their blocks down, each to a place at or
    // beyond where it was, so ascending copies read every word before
    // overwriting it.
    for (std::int32_t k = 1; k <= nent; ++k) {
        std::int32_t len = get4(s + entry::length);
        if (get4(s + entry::name) > 0) {
            if (s != d) {
                for (std::int32_t w = 0; w < el; ++w) word(d + w) = word(s + w);
                for (std::int32_t w = 0; w < len; ++w) word(b + w) = word(a + w);
            }
            d -= el;
            b += len;
        }
        a += len;
        s -= el;
    }

    put4(at::lpos, 0);
    put4(at::lbase, 0);
    for (int i = 1; i <= name_bytes; ++i) name_byte(at::lname, i) = ' ';

    for (int w = 0; w < word(at::wpn); ++w) word(d + entry::name + w) = 0;
    MPUT4(word(d + entry::length), word(at::mfree));

    std::int32_t nfree = get4(at::nfree);
    put4(at::nent, nent - (nfree - 1));
    put4(at::nfree, 1);
}
