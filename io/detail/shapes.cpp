#include "io/detail/shapes.hpp"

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
    const Recent* r = recent_entry(u);
    if (!shapes_in_use || !r || !r->console) return nullptr;
    return console_record_space(first, length, non_advancing);
}
#pragma GCC diagnostic pop

std::int16_t console_record_ended(const Unit& u, Handling h) {
    const std::int16_t e = console_record_made();
    if (e == 0 && !h.var) return 0;
    Statement st(Verb::write, h);
    st.names(*recent_connection(u));
    return conclude_as_handled(st, e);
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
