// The rewind statement: a file unit back to its first record.
#include "io/detail/statement.hpp"

namespace talix::io::detail {

std::int16_t rewind(Unit u, Handling h) {
    Statement st(Verb::rewind, h);
    Connection* c = connection_of(u);
    if (!c || c->target != Target::file) return conclude(st, 0);
    st.names(*c);
    c->next_record = 1;
    // Cleared so that the next write_line cuts the file again, now at its start.
    c->wrote = false;
    return conclude(st, seek(c->stream, 0));
}

}  // namespace talix::io::detail
