// Finding a block by name.
#include "pool/access.hpp"

using namespace pool;
using namespace pool::detail;

namespace {
// All six bytes as they are, high ones too.
bool same_bytes(const unsigned char* name, std::int32_t k) {
    for (int i = 1; i <= name_bytes; ++i)
        if (name[i - 1] != name_byte(k, i)) return false;
    return true;
}
}  // namespace

void MLOOK(const char* name, std::int16_t& ierr) {
    ierr = status::ok;
    // A pool that MINIT has not laid out holds no block and no current block.
    if (!initialised()) {
        ierr = status::not_found;
        return;
    }
    auto n = reinterpret_cast<const unsigned char*>(name);

    // A NUL first byte asks for the current block.
    if (n[0] == 0) {
        if (get4(at::lbase) == 0) ierr = status::not_found;
        return;
    }

    // The current-block record answers a repeated lookup without a search.
    if (get4(at::lbase) != 0 && same_bytes(n, at::lname)) return;

    std::int32_t mlen = get4(at::mlen);
    std::int32_t nent = get4(at::nent);
    std::int16_t el = word(at::elen);
    std::int32_t base = word(at::hlen) + 1;
    for (std::int32_t k = 1; k <= nent; ++k) {
        std::int32_t e = entry_word(mlen, el, k);
        int i = 1;
        while (i <= name_bytes && name_bytes_match(n[i - 1], name_byte(e + entry::name, i))) ++i;
        if (i > name_bytes) {
            put4(at::lbase, base);
            put4(at::lpos, e);
            for (i = 1; i <= name_bytes; ++i) name_byte(at::lname, i) = n[i - 1];
            return;
        }
        base += get4(e + entry::length);
    }
    ierr = status::not_found;
}

void MFIND(const char* name, std::int32_t& ibase, std::int16_t& ierr) {
    MLOOK(name, ierr);
    // On a pool that is not initialised lbase means nothing.
    ibase = initialised() ? get4(at::lbase) : 0;
}
