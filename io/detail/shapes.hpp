// The common shapes of a statement, done without the walk over the layout's
// items: a character field read from a text-file line that the buffer
// holds whole, straight into the variable, or from a console record; a
// console record of a lead and one character field, or of a text alone (a
// message, a question), made where it goes in the output buffer; an
// unformatted read of a direct-access record that the window holds whole,
// straight from the window into the variables. The file reads are taken on
// one of the two units used last only, before the general path looks the
// unit up; the console's records on any unit that is the console. Each
// gives what the general path gives, byte for byte; any other case, or one
// that does not fit, is left to the general path.
//
// A layout's shape is found here, and the copies are done here, inlined at
// the call: where the statement's layout and variables are constants, the
// shape is found at compile time, its checks fold away and each copy is one
// of fixed length.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "io/detail/copies.hpp"
#include "io/detail/editing.hpp"
#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"
#include <talix/io/io.hpp>
#include <talix/io/layout.hpp>
#include <talix/io/values.hpp>

namespace talix::io::detail {

// The layouts that most statements have, which the layer carries out
// without walking their items: one character field (a line read into a
// variable), and a console record of a lead and one character field or of
// a text alone.
struct Shape {
    enum class Kind : std::uint8_t { general, field, lead_and_field, text } kind = Kind::general;
    bool non_advancing = false;  // lead_and_field, text: the record is non-advancing
    std::int16_t width = 0;      // the field's width; -1: the value's own length
    std::int16_t blanks = 0;     // lead_and_field: a lead of n blanks, or
    std::string_view text{};     // of this text (its first character the carriage control)
};

// A text alone, non-advancing or not.
[[gnu::always_inline]] constexpr bool text_alone(Layout items) {
    const bool open = items.size() == 2 && items[1].edit == Edit::no_advance;
    return (items.size() == 1 || open) && items[0].edit == Edit::text && !items[0].text.empty();
}

[[gnu::always_inline]] constexpr bool one_chars_field(const Item& it) {
    return (it.edit == Edit::chars || it.edit == Edit::chars_any) && it.count == 1 && it.width >= 0;
}

[[gnu::always_inline]] constexpr Shape shape_of(Layout items) {
    Shape s;
    if (text_alone(items)) {
        s.kind = Shape::Kind::text;
        s.non_advancing = items.size() == 2;
        s.text = items[0].text;
        return s;
    }
    if (items.empty() || items.size() > 3) return s;
    const Item& field = items[items.size() == 1 ? 0 : 1];
    if (!one_chars_field(field)) return s;
    s.width = field.edit == Edit::chars ? field.width : std::int16_t{-1};
    if (items.size() == 1) {
        s.kind = Shape::Kind::field;
        return s;
    }
    s.non_advancing = items.size() == 3;
    if (s.non_advancing && items[2].edit != Edit::no_advance) return s;
    const Item& lead = items[0];
    if (lead.edit == Edit::skip && lead.width >= 1)
        s.blanks = lead.width;
    else if (lead.edit == Edit::text && !lead.text.empty())
        s.text = lead.text;
    else
        return s;
    s.kind = Shape::Kind::lead_and_field;
    return s;
}

// Off, every statement takes the walk: the reference the shapes are compared with.
extern bool shapes_in_use;

// The stream of a recent unit connected to a sequential formatted text
// file; nullptr for any other.
[[gnu::always_inline]] inline Stream* recent_text_stream(const Unit& u) {
    const Recent* r = recent_entry(u);
    return shapes_in_use && r ? r->text_lines : nullptr;
}

// The next line of a recent unit connected to a sequential formatted text
// file, when its buffer holds it whole (buffered_line).
[[gnu::always_inline]] inline bool next_buffered_line(const Unit& u, std::string_view& content,
                                                      std::size_t& room) {
    Stream* s = recent_text_stream(u);
    return s && buffered_line(*s, content, room);
}

// Room for a console record of `length` characters on a unit that is the
// console (console_record_space); nullptr when there is none.
char* console_record_begun(const Unit&, char first, std::int32_t length, bool non_advancing);
// Ends the record begun: the statement's outcome.
std::int16_t console_record_ended(const Unit&, Handling);
// The statement's conclusion when the record's write failed or the
// statement has a status variable to set.
std::int16_t console_record_concluded(const Unit&, Handling, std::int16_t e);

// w columns for a value of length L, as edit_chars makes them.
[[gnu::always_inline]] inline void put_chars(char* field, std::size_t w, std::string_view value) {
    if (w <= value.size()) {
        copy_bytes(field, value.data(), w);
        return;
    }
    fill_blanks(field, w - value.size());
    copy_bytes(field + (w - value.size()), value.data(), value.size());
}

// A variable from a field of `width` columns over a line's content, as
// read_chars fills it; `room` bytes of the buffer lie from the content's
// start on. A variable as wide as its field is filled in one pass.
[[gnu::always_inline]] inline void take_chars(std::string_view content, std::size_t room, std::int32_t width,
                                              std::span<char> variable) {
    const std::size_t n = variable.size();
    std::size_t columns = content.size() < n ? content.size() : n;
    if (columns > static_cast<std::size_t>(max_record_length)) columns = max_record_length;
    if (static_cast<std::size_t>(width) == n && room >= n && n <= padded_copy_limit) {
        padded_copy(variable.data(), content.data(), columns, n);
        return;
    }
    if (columns > static_cast<std::size_t>(width)) columns = static_cast<std::size_t>(width);
    read_chars(content.substr(0, columns), width, variable);
}

// A text alone, as the walk makes its record.
[[gnu::always_inline]] inline bool write_text_shaped(const Unit& unit, Handling h, const Shape& s,
                                                     std::int16_t& code) {
    const auto length = static_cast<std::int32_t>(s.text.size());
    if (length > max_record_length) return false;
    char* rest = console_record_begun(unit, s.text[0], length, s.non_advancing);
    if (!rest) return false;
    copy_bytes(rest, s.text.data() + 1, s.text.size() - 1);
    code = console_record_ended(unit, h);
    return true;
}

// Whether the statement was done here; `code` is then its outcome.
[[gnu::always_inline]] inline bool write_shaped(const Place& p, Handling h, const Form& f,
                                                std::span<const Out> values, std::int16_t& code) {
    // Copies taken before any call, which the compiler could not see past:
    // the constants of the call stay constants.
    const Shape s = shape_of(f.items);
    if (s.kind == Shape::Kind::text && !p.rec && values.empty()) return write_text_shaped(p.unit, h, s, code);
    if (s.kind != Shape::Kind::lead_and_field || p.rec || values.size() != 1 || values[0].kind != Kind::chars)
        return false;
    const std::string_view value = values[0].text;
    const Unit unit = p.unit;
    const std::int32_t lead = s.blanks + static_cast<std::int32_t>(s.text.size());
    const std::int32_t width = s.width >= 0 ? s.width : static_cast<std::int32_t>(value.size());
    if (std::int64_t{lead} + width > max_record_length) return false;
    char* rest = console_record_begun(unit, s.blanks ? ' ' : s.text[0], lead + width, s.non_advancing);
    if (!rest) return false;
    if (s.blanks > 1) {
        fill_blanks(rest, static_cast<std::size_t>(s.blanks - 1));
        rest += s.blanks - 1;
    } else if (!s.blanks) {
        copy_bytes(rest, s.text.data() + 1, s.text.size() - 1);
        rest += s.text.size() - 1;
    }
    put_chars(rest, static_cast<std::size_t>(width), value);
    code = console_record_ended(unit, h);
    return true;
}

// A console record read into one character field, as the walk reads it;
// false when the unit is not the console.
bool console_field_read(const Unit&, Handling, std::int32_t width, std::span<char> variable,
                        std::int16_t& code);

[[gnu::always_inline]] inline bool read_shaped(const Place& p, Handling h, const Form& f,
                                               std::span<const In> values, std::int16_t& code) {
    const Shape s = shape_of(f.items);
    if (s.kind != Shape::Kind::field || p.rec || values.size() != 1 || values[0].kind != Kind::chars)
        return false;
    const In v = values[0];
    const std::int32_t width = s.width >= 0 ? s.width : v.length;
    const std::span<char> variable(static_cast<char*>(v.where), static_cast<std::size_t>(v.length));
    std::string_view content;
    std::size_t room = 0;
    if (!next_buffered_line(p.unit, content, room))
        return console_field_read(p.unit, h, width, variable, code);
    take_chars(content, room, width, variable);
    if (h.var) *h.var = 0;
    code = 0;
    return true;
}

// A read of one character variable that also tells where the pairs `look`
// first begin in it, from the window's scan: taken when the field puts the
// line's columns at the variable's start, and when no pair could end in the
// blanks that pad it.
[[gnu::always_inline]] inline bool read_with_pairs_shaped(const Place& p, const Form& f, std::span<char> into,
                                                          Pairs look, PairColumns& at) {
    const Shape s = shape_of(f.items);
    const std::size_t n = into.size();
    const std::size_t width = s.width >= 0 ? static_cast<std::size_t>(s.width) : n;
    if (s.kind != Shape::Kind::field || p.rec || width > n || look.a == ' ' || look.b == ' ') return false;
    Stream* stream = recent_text_stream(p.unit);
    if (!stream || !watch_pairs(*stream, look)) return false;
    std::string_view content;
    std::size_t room = 0;
    // Where the line begins in the window, known before it is taken.
    const std::int32_t from = stream->head;
    if (!buffered_line(*stream, content, room)) return false;
    take_chars(content, room, static_cast<std::int32_t>(width), into);
    std::size_t columns = content.size() < width ? content.size() : width;
    if (columns > static_cast<std::size_t>(max_record_length)) columns = max_record_length;
    at = pairs_between(*stream, from, from + static_cast<std::int32_t>(columns));
    return true;
}

// A whole read statement: done here only when it succeeds on a unit found
// among the recent ones, so that it has nothing to report; else the general
// path does the statement, positioning the unit as this may have already.
bool read_record_shaped(const Place&, Handling, const Form&, std::span<const In>, std::int16_t& code);

}  // namespace talix::io::detail
