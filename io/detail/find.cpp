// The search statement: the frame of a read statement around a search of
// the unit's records.
#include "io/detail/begin_transfer.hpp"

namespace talix::io::detail {

std::int32_t find(const Records& r, Handling h, const Key& k, std::span<char> into) {
    Statement st(Verb::read, h);
    RecordNumber found = 0;
    std::int16_t e = 0;
    if (r.first <= r.last) {
        Connection* c = nullptr;
        RecordNumber first = 0;
        e = begin_transfer(record(r.unit, r.first), unformatted, false, st, c, first);
        if (!e) e = search_direct(*c, first, r.last, k.at, k.bytes, into, found);
    }
    conclude(st, e);
    return static_cast<std::int32_t>(found);  // at most the last record number given
}

}  // namespace talix::io::detail
