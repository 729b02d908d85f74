// The first step of every read and write statement: the unit's connection
// (opening an unconnected unit first), checked against the statement.
#pragma once

#include <cstdint>

#include "io/detail/directfile.hpp"
#include "io/detail/open.hpp"
#include "io/detail/statement.hpp"

namespace talix::io::detail {

inline bool formatted_form(const Form& f) { return f.kind != Form::Kind::unformatted; }

// The connection a statement works on; 0, or the error that stops it.
// Every statement passes here: inlined, a catalogue search costs a quarter
// fewer instructions.
[[gnu::always_inline]] inline std::int16_t begin_transfer(const Place& p, const Form& f, bool for_write,
                                                          Statement& st, Connection*& c) {
    c = connection_of(p.unit);
    if (!c) {
        if (std::int16_t e = open_implicitly(p.unit, formatted_form(f), for_write, st)) return e;
        c = connection_of(p.unit);
    }
    st.names(*c);
    if (p.rec && c->settings.access != Access::direct) return error::record_not_direct;
    bool unit_formatted = c->target != Target::file || c->settings.form == FileForm::formatted;
    if (formatted_form(f) != unit_formatted) return error::form_mismatch;
    if (p.rec && formatted_form(f)) {
        std::int64_t rec = 0;
        if (std::int16_t e = position_record(*c, &*p.rec, rec)) return e;
        c->next_record = rec;
    }
    return 0;
}

}  // namespace talix::io::detail
