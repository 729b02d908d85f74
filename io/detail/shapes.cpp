#include "io/detail/shapes.hpp"

#include <algorithm>
#include <string_view>

#include "io/detail/bytes.hpp"
#include "io/detail/console.hpp"
#include "io/detail/directfile.hpp"
#include "io/detail/editing.hpp"

namespace talix::io::detail {

bool shapes_in_use = true;

namespace {

bool one_chars_field(const Item& it) {
    return (it.edit == Edit::chars || it.edit == Edit::chars_any) && it.count == 1 && it.width >= 0;
}

std::int32_t field_width(const Item& it, std::int32_t value_length) {
    return it.edit == Edit::chars ? it.width : value_length;
}

// What stands before the field of a console record: a skip of n >= 1
// columns (n blanks) or a text.
bool record_lead(const Item& it, std::string_view& text, std::int32_t& blanks) {
    if (it.edit == Edit::skip && it.width >= 1) {
        blanks = it.width;
        return true;
    }
    if (it.edit == Edit::text && !it.text.empty()) {
        text = it.text;
        return true;
    }
    return false;
}

}  // namespace

bool write_shaped(Connection& c, Layout layout, std::span<const Out> values, std::int16_t& code) {
    if (!shapes_in_use || c.target != Target::console || values.size() != 1 || values[0].kind != Kind::chars)
        return false;
    const bool non_advancing = layout.size() == 3 && layout[2].edit == Edit::no_advance;
    if (layout.size() != 2 && !non_advancing) return false;
    std::string_view text;
    std::int32_t blanks = 0;
    if (!record_lead(layout[0], text, blanks) || !one_chars_field(layout[1])) return false;

    const std::string_view value = values[0].text;
    const std::int32_t lead = blanks + static_cast<std::int32_t>(text.size());
    const std::int32_t width = field_width(layout[1], static_cast<std::int32_t>(value.size()));
    if (std::int64_t{lead} + width > max_record_length) return false;
    char* rest = console_record_space(blanks ? ' ' : text[0], lead + width, non_advancing);
    if (!rest) return false;
    rest = blanks ? std::fill_n(rest, blanks - 1, ' ') : std::copy(text.begin() + 1, text.end(), rest);
    edit_chars({rest, static_cast<std::size_t>(width)}, value);
    code = console_record_made();
    return true;
}

bool read_shaped(Connection& c, Layout layout, std::span<const In> values, std::int16_t& code) {
    if (!shapes_in_use || c.target != Target::file || c.settings.access != Access::sequential ||
        layout.size() != 1 || !one_chars_field(layout[0]) || values.size() != 1 ||
        values[0].kind != Kind::chars)
        return false;
    std::string_view line;
    if (!buffered_line(c.stream, line)) return false;
    const In& v = values[0];
    const std::int32_t width = field_width(layout[0], v.length);
    const std::size_t content = std::min(line.find('\r'), line.size());
    const std::size_t columns =
        std::min({content, static_cast<std::size_t>(max_record_length), static_cast<std::size_t>(width)});
    read_chars(line.substr(0, columns), width,
               {static_cast<char*>(v.where), static_cast<std::size_t>(v.length)});
    code = 0;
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
