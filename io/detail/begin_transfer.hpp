// The first step of every read and write statement: the unit's connection
// (opening an unconnected unit first), checked against the statement, and
// the record a direct-access statement begins at.
#pragma once

#include <cstdint>

#include "io/detail/directfile.hpp"
#include "io/detail/internal.hpp"
#include "io/detail/open.hpp"
#include "io/detail/statement.hpp"

namespace talix::io::detail {

inline bool formatted_form(const Form& f) { return f.kind != Form::Kind::unformatted; }

// The connection a statement works on and, on a direct-access file, the
// record it begins at: the one given, else the unit's next, positioned. 0,
// or the error that stops it. Every statement passes here, so it is inlined
// (the questions workload of bench/run.sh measures a catalogue search).
[[gnu::always_inline]] inline std::int16_t begin_transfer(const Place& p, const Form& f, bool for_write,
                                                          Statement& st, Connection*& c, RecordNumber& rec) {
    c = connection_of(p.unit);
    if (!c) {
        if (std::int16_t e = open_implicitly(p.unit, formatted_form(f), for_write, st)) return e;
        c = connection_of(p.unit);
    }
    st.names(*c);
    if (p.rec && c->settings.access != Access::direct) return error::record_not_direct;
    bool unit_formatted = c->target != Target::file || c->settings.form == FileForm::formatted;
    if (formatted_form(f) != unit_formatted) return error::form_mismatch;
    if (c->settings.access != Access::direct) return 0;
    rec = p.rec ? RecordNumber{*p.rec} : c->next_record;
    return position_record(*c, rec);
}

}  // namespace talix::io::detail
