// The search statement: the frame of a read statement around a search of
// the unit's records.
#include "io/detail/begin_transfer.hpp"

namespace talix::io::detail {

std::int32_t find(const Records& r, Handling h, const Key& k, std::span<char> into) {
    Statement st(Verb::read, h);
    std::int32_t found = 0;
    std::int16_t e = 0;
    if (r.first <= r.last) {
        Connection* c = nullptr;
        e = begin_transfer(record(r.unit, r.first), unformatted, false, st, c);
        if (!e) e = search_direct(*c, r.first, r.last, k.at, k.bytes, into, found);
    }
    conclude(st, e);
    return found;
}

}  // namespace talix::io::detail
