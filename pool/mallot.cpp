// Creating a block.
#include "pool/access.hpp"

using namespace pool;
using namespace pool::detail;

namespace {

// Names are stored only when every lookup by name can reach them again: a NUL
// first byte would ask for the current block, and a byte of 128 or above is
// never matched by the directory search.
bool storable(const char* name) {
    auto n = reinterpret_cast<const unsigned char*>(name);
    if (n[0] == 0) return false;
    for (int i = 0; i < name_bytes; ++i)
        if (n[i] >= 128) return false;
    return true;
}

}  // namespace

void MALLOT(const char* name, std::int32_t& len, std::int16_t& ierr) {
    // A pool that MINIT has not laid out has no room at all.
    if (!initialised()) {
        ierr = status::no_room;
        return;
    }
    if (!storable(name)) {
        ierr = status::bad_name;
        return;
    }

    MLOOK(name, ierr);
    if (ierr == status::ok) {
        ierr = status::exists;
        return;
    }

    std::int32_t mfree = get4(at::mfree);
    std::int16_t el = word(at::elen);
    // A negative length asks for all the room left. With less than one entry
    // of room that would be a negative length: refused, len kept as given.
    if (len < 0) {
        if (mfree < el) {
            ierr = status::no_room;
            return;
        }
        len = mfree - el;
    }
    if (len > mfree - el) {
        ierr = status::no_room;
        return;
    }

    MCOMPR();

    // The old free entry becomes the new block's entry; the new free entry
    // goes directly below it.
    std::int32_t mlen = get4(at::mlen);
    std::int32_t bot = below_directory(mlen, el, get4(at::nent));
    std::int32_t old_free = bot + 1;
    std::int32_t new_free = bot - el + 1;
    for (int i = 1; i <= name_bytes; ++i) {
        name_byte(new_free + entry::name, i) = 0;
        name_byte(at::lname, i) = static_cast<unsigned char>(name[i - 1]);
        name_byte(old_free + entry::name, i) = static_cast<unsigned char>(name[i - 1]);
    }
    put4(new_free + entry::length, get4(old_free + entry::length) - el - len);
    MPUT4(word(old_free + entry::length), len);

    mfree = get4(at::mfree);
    put4(at::lpos, old_free);
    put4(at::lbase, old_free - mfree);
    put4(at::nent, get4(at::nent) + 1);
    put4(at::mfree, mfree - (el + len));
    ierr = status::ok;
}
