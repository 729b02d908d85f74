// The read and write statements: find the unit's connection (opening an
// unconnected unit first), check the statement against it, and hand the
// values to the form of file it is connected to.
#include <cstdint>

#include "io/detail/directfile.hpp"
#include "io/detail/formatted.hpp"
#include "io/detail/open.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/rawfile.hpp"
#include "io/detail/statement.hpp"

namespace io::detail {

namespace {

bool formatted_form(const Form& f) { return f.kind != Form::Kind::unformatted; }

// The connection a statement works on; 0, or the error that stops it.
// Every statement passes here: inlined, a catalogue search costs a quarter
// fewer instructions.
[[gnu::always_inline]] inline std::int16_t connect(const Place& p, const Form& f, bool for_write,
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

std::int16_t unformatted_write(Connection& c, const Place& p, std::span<const Out> values) {
    if (c.settings.access != Access::direct) return write_raw(c, values);
    std::int64_t rec = 0;
    if (std::int16_t e = position_record(c, p.rec ? &*p.rec : nullptr, rec)) return e;
    return write_direct(c, rec, values);
}

std::int16_t unformatted_read(Connection& c, const Place& p, std::span<const In> values) {
    if (c.settings.access != Access::direct) return read_raw(c, values);
    std::int64_t rec = 0;
    if (std::int16_t e = position_record(c, p.rec ? &*p.rec : nullptr, rec)) return e;
    return read_direct(c, rec, values);
}

}  // namespace

std::int16_t write(const Place& p, Handling h, const Form& f, std::initializer_list<Out> values) {
    Statement st(Verb::write, h);
    Connection* c = nullptr;
    std::int16_t e = connect(p, f, true, st, c);
    if (!e) {
        std::span<const Out> v(values.begin(), values.size());
        switch (f.kind) {
            case Form::Kind::layout:
                e = write_formatted(*c, f.items, v);
                break;
            case Form::Kind::free_form:
                e = write_free_form(*c, v);
                break;
            case Form::Kind::unformatted:
                e = unformatted_write(*c, p, v);
                break;
        }
    }
    return conclude(st, e);
}

std::int16_t read(const Place& p, Handling h, const Form& f, std::initializer_list<In> values) {
    Statement st(Verb::read, h);
    Connection* c = nullptr;
    std::int16_t e = connect(p, f, false, st, c);
    if (!e) {
        std::span<const In> v(values.begin(), values.size());
        switch (f.kind) {
            case Form::Kind::layout:
                e = read_formatted(*c, f.items, v);
                break;
            case Form::Kind::free_form:
                e = error::form_mismatch;
                break;
            case Form::Kind::unformatted:
                e = unformatted_read(*c, p, v);
                break;
        }
    }
    return conclude(st, e);
}

}  // namespace io::detail
