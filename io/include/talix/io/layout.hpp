// Layouts: the list of field items that turns values into a record's
// characters and back. A layout is built in code, at compile time:
//
//   constexpr auto line = io::layout(io::skip(1), io::chars(79));
//   constexpr auto six = io::layout(io::repeat(6, io::chars(1)));
//   constexpr auto rows = io::layout(io::group(3, io::integer(5), io::skip(1)));
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <talix/io/language.hpp>

namespace talix::io {

enum class Edit : std::uint8_t {
    text,             // literal text (output only)
    skip,             // skip n columns
    chars,            // character field of width w
    chars_any,        // character field without width: the value's own length
    integer,          // integer field of width w, or without width (w = 0)
    record_break,     // end this record, begin the next
    group_open,       // n( ...
    group_close,      //    ... )
    blanks_ignored,   // blanks in later integer fields are ignored
    blanks_as_zeros,  // blanks in later integer fields count as zeros
    no_advance,       // the record is non-advancing (console units)
};

struct Item {
    Edit edit;
    std::int16_t width = 0;  // field width, or the n of skip n
    std::int16_t count = 1;  // repeat count of a field, or of a group
    std::string_view text{};

    constexpr bool transfers_value() const {
        return edit == Edit::chars || edit == Edit::chars_any || edit == Edit::integer;
    }
};

// What the statements take: a view of the items.
using Layout = std::span<const Item>;

// A sequence of items of a length known at compile time.
template <std::size_t N>
struct Items {
    Item item[N];
};

constexpr Items<1> items_of(Item i) { return {{i}}; }
template <std::size_t N>
constexpr Items<N> items_of(Items<N> s) {
    return s;
}

template <std::size_t A, std::size_t B>
constexpr Items<A + B> operator+(const Items<A>& a, const Items<B>& b) {
    Items<A + B> r{};
    for (std::size_t i = 0; i < A; ++i) r.item[i] = a.item[i];
    for (std::size_t i = 0; i < B; ++i) r.item[A + i] = b.item[i];
    return r;
}

template <class... T>
constexpr auto layout(T... t) {
    return (items_of(t) + ...);
}

template <std::size_t N>
constexpr Layout view(const Items<N>& s) {
    return {s.item, N};
}

constexpr Item text(std::string_view s) { return {Edit::text, 0, 1, s}; }
constexpr Item skip(int n) { return {Edit::skip, static_cast<std::int16_t>(n)}; }
constexpr Item chars(int w) { return {Edit::chars, static_cast<std::int16_t>(w)}; }
constexpr Item chars() { return {Edit::chars_any}; }
constexpr Item integer(int w) { return {Edit::integer, static_cast<std::int16_t>(w)}; }
// An integer field without width: on output the columns the value needs, on
// input the rest of the record (a comma ends it early).
constexpr Item integer() { return {Edit::integer, 0}; }

inline constexpr Item record_break{Edit::record_break};
inline constexpr Item blanks_ignored{Edit::blanks_ignored};
inline constexpr Item blanks_as_zeros{Edit::blanks_as_zeros};
inline constexpr Item no_advance{Edit::no_advance};

// n before a field item: the field, once for each of the next n values.
constexpr Item repeat(int n, Item field) {
    field.count = static_cast<std::int16_t>(n);
    return field;
}

// n( ... ): the items in the brackets, n times.
template <class... T>
constexpr auto group(int n, T... t) {
    return items_of(Item{Edit::group_open, 0, static_cast<std::int16_t>(n)}) + (items_of(t) + ...) +
           items_of(Item{Edit::group_close});
}

}  // namespace talix::io
