#include "io/detail/formatted.hpp"

#include <algorithm>
#include <cstring>

#include "io/detail/editing.hpp"
#include "io/detail/records.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

namespace {

constexpr int max_depth = 16;
constexpr std::int32_t free_form_width = 79;

// Walks the items of a layout: repeat counts, groups, and the return to the
// last outer group (or the start) when the layout ends with values left.
class Cursor {
   public:
    explicit Cursor(Layout items) : items_(items) {}

    // The next item, or nullptr at the end of the layout.
    const Item* next() {
        while (at_ < items_.size()) {
            const Item& it = items_[at_];
            if (it.edit == Edit::group_open) {
                open_group();
                continue;
            }
            if (it.edit == Edit::group_close) {
                close_group();
                continue;
            }
            if (it.transfers_value()) {
                if (field_left_ == 0) field_left_ = std::max<std::int16_t>(it.count, 1);
                if (--field_left_ == 0) ++at_;
            } else {
                ++at_;
            }
            return &it;
        }
        return nullptr;
    }

    // The next item the statement carries out, or nullptr where it ends: at
    // a field when no value is left, or at the end of the layout. When the
    // layout ends with values left, `new_record` says so and the items go on
    // from the last outer group, or from the start; a layout that took no
    // value since it last began can take none, and ends the statement.
    const Item* step(bool values_left, bool& new_record) {
        new_record = false;
        const Item* it = next();
        if (!it && values_left && took_value_) {
            revert();
            new_record = true;
            it = next();
        }
        if (it && it->transfers_value()) {
            if (!values_left) return nullptr;
            took_value_ = true;
        }
        return it;
    }

   private:
    void revert() {
        at_ = revert_to_;
        depth_ = 0;
        field_left_ = 0;
        took_value_ = false;
    }

    void open_group() {
        const Item& it = items_[at_];
        if (it.count < 1 || depth_ == max_depth) {
            skip_group();
            return;
        }
        if (depth_ == 0) revert_to_ = at_;
        stack_[depth_++] = {at_, it.count};
        ++at_;
    }

    void close_group() {
        if (depth_ == 0) {
            ++at_;
            return;
        }
        Level& l = stack_[depth_ - 1];
        if (--l.left > 0) {
            at_ = l.open + 1;
        } else {
            --depth_;
            ++at_;
        }
    }

    void skip_group() {
        int nesting = 0;
        do {
            if (items_[at_].edit == Edit::group_open) ++nesting;
            if (items_[at_].edit == Edit::group_close) --nesting;
            ++at_;
        } while (nesting > 0 && at_ < items_.size());
    }

    struct Level {
        std::size_t open;
        std::int16_t left;
    };
    Layout items_;
    std::size_t at_ = 0;
    std::size_t revert_to_ = 0;
    Level stack_[max_depth];  // only the levels below depth_ are used
    int depth_ = 0;
    std::int16_t field_left_ = 0;
    bool took_value_ = false;
};

char out_record[max_record_length];
char in_record[max_record_length];

// The record being written: characters at a position, blanks between.
struct Builder {
    std::int32_t pos = 0, len = 0;
    StatementRecords records;

    std::span<char> field(std::int32_t width) {
        width = std::clamp<std::int32_t>(width, 0, max_record_length - pos);
        std::fill(out_record + len, out_record + std::max(len, pos), ' ');
        std::span<char> f(out_record + pos, static_cast<std::size_t>(width));
        pos += width;
        len = std::max(len, pos);
        return f;
    }
    void skip(std::int32_t n) {
        pos =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{pos} + n, 0, max_record_length));
    }
    std::string_view record() const { return {out_record, static_cast<std::size_t>(len)}; }
    void clear() { pos = len = 0; }
};

std::int16_t emit(Connection& c, Builder& b, bool non_advancing) {
    std::int16_t e = put_record(c, b.records, b.record(), non_advancing);
    b.clear();
    return e;
}

std::int16_t put_field(Builder& b, const Item& it, const Out& v) {
    if (it.edit == Edit::integer) {
        if (v.kind == Kind::chars) return error::form_mismatch;
        edit_integer(b.field(it.width > 0 ? it.width : integer_width(v.number)), v.number);
        return 0;
    }
    if (v.kind != Kind::chars) return error::form_mismatch;
    // A value longer than any record is cut at the record's end in any case.
    std::int32_t width =
        it.edit == Edit::chars
            ? it.width
            : static_cast<std::int32_t>(std::min<std::size_t>(v.text.size(), max_record_length));
    edit_chars(b.field(width), v.text);
    return 0;
}

// The record being read.
struct Reader {
    std::int32_t pos = 0, len = 0;
    Blank blank = Blank::null;
    StatementRecords records;

    std::string_view columns(std::int32_t width) const {
        std::int32_t n = std::clamp<std::int32_t>(len - pos, 0, std::max(width, 0));
        return {in_record + pos, static_cast<std::size_t>(n)};
    }
    void advance(std::int32_t n) { pos = std::min(pos + std::max(n, 0), len); }
};

std::int16_t get_field(Reader& r, const Item& it, const In& v) {
    if (it.edit == Edit::integer) {
        if (v.kind == Kind::chars) return error::form_mismatch;
        std::int32_t value = 0, used = 0;
        std::int32_t width = it.width > 0 ? it.width : r.len - r.pos;
        if (std::int16_t e = read_integer(r.columns(width), r.blank == Blank::zero, v.kind, value, used))
            return e;
        if (v.kind == Kind::int16)
            *static_cast<std::int16_t*>(v.where) = static_cast<std::int16_t>(value);
        else
            *static_cast<std::int32_t*>(v.where) = value;
        r.advance(used);
        return 0;
    }
    if (v.kind != Kind::chars) return error::form_mismatch;
    std::int32_t width = it.edit == Edit::chars ? it.width : v.length;
    read_chars(r.columns(width), width, {static_cast<char*>(v.where), static_cast<std::size_t>(v.length)});
    r.advance(width);
    return 0;
}

std::int16_t fetch_record(Connection& c, Reader& r, bool first = false) {
    // The record before was read whole: its line has ended.
    if (!first) read_done(c);
    r.pos = 0;
    std::span<char> into(in_record, sizeof in_record);
    return get_record(c, r.records, into, r.len);
}

// One item of a write statement; `next` is the next value to transfer.
std::int16_t write_item(Connection& c, Builder& b, const Item& it, std::span<const Out> values,
                        std::size_t& next, bool& non_advancing) {
    switch (it.edit) {
        case Edit::text: {
            std::span<char> f = b.field(static_cast<std::int32_t>(it.text.size()));
            std::copy_n(it.text.begin(), f.size(), f.begin());
            return 0;
        }
        case Edit::skip:
            b.skip(it.width);
            return 0;
        case Edit::record_break:
            return emit(c, b, false);
        case Edit::no_advance:
            non_advancing = next == values.size();
            return 0;
        case Edit::chars:
        case Edit::chars_any:
        case Edit::integer:
            return put_field(b, it, values[next++]);
        case Edit::blanks_ignored:
        case Edit::blanks_as_zeros:
            return 0;  // they concern reads only
        case Edit::group_open:
        case Edit::group_close:
            break;  // the cursor takes them
    }
    return 0;
}

// One item of a read statement.
std::int16_t read_item(Connection& c, Reader& r, const Item& it, std::span<const In> values,
                       std::size_t& next) {
    switch (it.edit) {
        case Edit::text:
            return error::text_in_read;
        case Edit::skip:
            r.advance(it.width);
            return 0;
        case Edit::record_break:
            return fetch_record(c, r);
        case Edit::blanks_ignored:
            r.blank = Blank::null;
            return 0;
        case Edit::blanks_as_zeros:
            r.blank = Blank::zero;
            return 0;
        case Edit::chars:
        case Edit::chars_any:
        case Edit::integer:
            return get_field(r, it, values[next++]);
        case Edit::no_advance:
            return 0;  // it concerns writes only
        case Edit::group_open:
        case Edit::group_close:
            break;  // the cursor takes them
    }
    return 0;
}

}  // namespace

std::int16_t write_formatted(Connection& c, RecordNumber rec, Layout layout, std::span<const Out> values) {
    Cursor cursor(layout);
    Builder b{.records = {.rec = rec}};
    std::int32_t limit = record_limit(c);
    std::size_t next = 0;
    bool non_advancing = false, new_record = false;
    while (const Item* it = cursor.step(next < values.size(), new_record)) {
        if (new_record)
            if (std::int16_t e = emit(c, b, false)) return e;
        if (std::int16_t e = write_item(c, b, *it, values, next, non_advancing)) return e;
        if (limit && b.len > limit) return error::write_past_record;
    }
    return emit(c, b, non_advancing);
}

std::int16_t read_formatted(Connection& c, RecordNumber rec, Layout layout, std::span<const In> values) {
    Cursor cursor(layout);
    Reader r{.blank = c.settings.blank, .records = {.rec = rec}};
    if (std::int16_t e = fetch_record(c, r, true)) return e;
    std::size_t next = 0;
    bool new_record = false;
    while (const Item* it = cursor.step(next < values.size(), new_record)) {
        if (new_record)
            if (std::int16_t e = fetch_record(c, r)) return e;
        if (std::int16_t e = read_item(c, r, *it, values, next)) return e;
    }
    read_done(c);
    return 0;
}

std::int16_t write_free_form(Connection& c, RecordNumber rec, std::span<const Out> values) {
    Builder b{.records = {.rec = rec}};
    b.field(1)[0] = ' ';
    for (const Out& v : values) {
        char digits[12];
        std::string_view text = v.text;
        if (v.kind != Kind::chars) {
            // An integer stands apart from what comes before it by one blank.
            std::span<char> d(digits, static_cast<std::size_t>(integer_width(v.number) + 1));
            edit_integer(d, v.number);
            text = {d.data(), d.size()};
        }
        while (!text.empty()) {
            if (b.len - 1 == free_form_width) {
                if (std::int16_t e = emit(c, b, false)) return e;
                b.field(1)[0] = ' ';
            }
            std::size_t room = static_cast<std::size_t>(free_form_width - (b.len - 1));
            std::size_t k = std::min(room, text.size());
            std::span<char> f = b.field(static_cast<std::int32_t>(k));
            std::copy_n(text.begin(), k, f.begin());
            text.remove_prefix(k);
        }
    }
    return emit(c, b, false);
}

}  // namespace talix::io::detail
