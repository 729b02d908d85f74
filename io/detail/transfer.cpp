// The read and write statements: find the unit's connection (opening an
// unconnected unit first), check the statement against it, and hand the
// values to the form of file it is connected to.
#include <cstdint>

#include "io/detail/begin_transfer.hpp"
#include "io/detail/directfile.hpp"
#include "io/detail/formatted.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/rawfile.hpp"
#include "io/detail/shapes.hpp"

namespace talix::io::detail {

namespace {

std::int16_t unformatted_write(Connection& c, RecordNumber rec, std::span<const Out> values) {
    return c.settings.access == Access::direct ? write_direct(c, rec, values) : write_raw(c, values);
}

std::int16_t unformatted_read(Connection& c, RecordNumber rec, std::span<const In> values) {
    return c.settings.access == Access::direct ? read_direct(c, rec, values) : read_raw(c, values);
}

// Out of line, as read_general is.
[[gnu::noinline]] std::int16_t write_general(const Place& p, Handling h, const Form& f,
                                             std::span<const Out> v) {
    Statement st(Verb::write, h);
    Connection* c = nullptr;
    RecordNumber rec = 0;
    std::int16_t e = begin_transfer(p, f, true, st, c, rec);
    if (!e) {
        switch (f.kind) {
            case Form::Kind::layout:
                e = write_formatted(*c, rec, f.items, v);
                break;
            case Form::Kind::free_form:
                e = write_free_form(*c, rec, v);
                break;
            case Form::Kind::unformatted:
                e = unformatted_write(*c, rec, v);
                break;
        }
    }
    return conclude(st, e);
}

}  // namespace

namespace {

// Out of line, so that the shape's route through `read` saves no registers.
[[gnu::noinline]] std::int16_t read_general(const Place& p, Handling h, const Form& f,
                                            std::span<const In> v) {
    Statement st(Verb::read, h);
    Connection* c = nullptr;
    RecordNumber rec = 0;
    std::int16_t e = begin_transfer(p, f, false, st, c, rec);
    if (!e) {
        switch (f.kind) {
            case Form::Kind::layout:
                e = read_formatted(*c, rec, f.items, v);
                break;
            case Form::Kind::free_form:
                e = error::form_mismatch;
                break;
            case Form::Kind::unformatted:
                e = unformatted_read(*c, rec, v);
                break;
        }
    }
    return conclude(st, e);
}

}  // namespace

// Inlined into their callers where the programs are linked as one: the
// shapes' checks of the form, the record number and the values are then
// known at the call and fold away (BM_DirectRecordRead in bench/io_micro.cpp
// measures a record read in a loop), and a page line's copies are of fixed
// length. The compiler warns that a function not declared inline may not be
// inlinable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
[[gnu::always_inline]] std::int16_t read(const Place& p, Handling h, const Form& f,
                                         std::initializer_list<In> values) {
    const std::span<const In> v(values.begin(), values.size());
    if (std::int16_t code = 0; read_record_shaped(p, h, f, v, code) || read_shaped(p, h, f, v, code))
        return code;
    // Copies, so that only they leave the caller: its own place and form
    // stay constants for the shapes, not objects kept in memory.
    const Place place = p;
    const Form form = f;
    if (v.size() == 1) {
        const In one = v[0];
        return read_general(place, h, form, {&one, 1});
    }
    return read_general(place, h, form, v);
}

[[gnu::always_inline]] PairColumns read_with_pairs(const Place& p, const Form& f, std::span<char> into,
                                                   Pairs look) {
    if (PairColumns at; read_with_pairs_shaped(p, f, into, look, at)) return at;
    const Place place = p;
    const Form form = f;
    const In one(into);
    (void)read_general(place, {}, form, {&one, 1});
    return find_pairs({into.data(), into.size()}, look);
}

[[gnu::always_inline]] std::int16_t write(const Place& p, Handling h, const Form& f,
                                          std::initializer_list<Out> values) {
    const std::span<const Out> v(values.begin(), values.size());
    if (std::int16_t code = 0; write_shaped(p, h, f, v, code)) return code;
    const Place place = p;
    const Form form = f;
    if (v.size() == 1) {
        const Out one = v[0];
        return write_general(place, h, form, {&one, 1});
    }
    return write_general(place, h, form, v);
}
#pragma GCC diagnostic pop

}  // namespace talix::io::detail
