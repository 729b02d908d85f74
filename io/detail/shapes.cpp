#include "io/detail/shapes.hpp"

#include <algorithm>

#include "io/detail/bytes.hpp"
#include "io/detail/console.hpp"
#include "io/detail/directfile.hpp"
#include "io/detail/editing.hpp"
#include "io/detail/statement.hpp"

namespace talix::io::detail {

bool shapes_in_use = true;

// Inlined into the statement where the programs are linked as one, as the
// statements are (transfer.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
[[gnu::always_inline]] char* console_record_begun(const Unit& u, char first, std::int32_t length,
                                                  bool non_advancing) {
    // Found as any statement finds it, not only among the recent units: a
    // program that asks on the console between statements on two files (a
    // search and a recount) uses more units than are kept as recent.
    if (!shapes_in_use) return nullptr;
    if (const Recent* r = recent_entry(u)) {
        if (!r->console) return nullptr;
    } else if (const Connection* c = connection_looked_up(u); !c || c->target != Target::console) {
        return nullptr;
    }
    return console_record_space(first, length, non_advancing);
}

// Inlined as the record's beginning is: a record made, with nothing to
// report, ends in a comparison.
[[gnu::always_inline]] std::int16_t console_record_ended(const Unit& u, Handling h) {
    const std::int16_t e = console_record_made();
    return e == 0 && !h.var ? 0 : console_record_concluded(u, h, e);
}
#pragma GCC diagnostic pop

std::int16_t console_record_concluded(const Unit& u, Handling h, std::int16_t e) {
    Statement st(Verb::write, h);
    st.names(*connection_of(u));
    return conclude_as_handled(st, e);
}

bool console_field_read(const Unit& u, Handling h, std::int32_t width, std::span<char> variable,
                        std::int16_t& code) {
    Connection* c = connection_of(u);
    if (!shapes_in_use || !c || c->target != Target::console) return false;
    static char line[console_record_length];
    std::int32_t length = 0;
    Statement st(Verb::read, h);
    st.names(*c);
    const std::int16_t e = console_read(line, length);
    if (!e) {
        const std::int32_t columns = std::min(length, std::max(width, 0));
        read_chars({line, static_cast<std::size_t>(columns)}, width, variable);
        console_read_done();
    }
    code = conclude(st, e);
    return true;
}

// What the general path does when such a statement succeeds: the unit's
// connection is an unformatted direct-access file, the record, positioned
// as the general path positions it, lies in the window of the pass under
// way and holds the values; they are taken from its start in turn, and a
// status variable is set to 0.
bool read_record_shaped(const Place& p, Handling h, const Form& f, std::span<const In> values,
                        std::int16_t& code) {
    if (!shapes_in_use || f.kind != Form::Kind::unformatted || !p.rec) return false;
    Connection* c = recent_connection(p.unit);
    if (!c || c->target != Target::file || c->settings.access != Access::direct ||
        c->settings.form != FileForm::unformatted)
        return false;
    std::int64_t need = 0;
    for (const In& v : values) need += v.length;
    if (need > c->settings.recl) return false;
    const RecordNumber rec = *p.rec;
    if (position_record(*c, rec)) return false;
    const char* bytes = record_in_window(*c, rec);
    if (!bytes) return false;
    for (const In& v : values) {
        load(v, bytes);
        bytes += v.length;
    }
    if (h.var) *h.var = 0;
    code = 0;
    return true;
}

}  // namespace talix::io::detail
