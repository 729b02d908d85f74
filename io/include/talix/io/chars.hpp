// Fixed-length character values: the CHARACTER*n of the package's records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <talix/io/language.hpp>

namespace talix::io {

// N single-byte characters, blank-filled, no terminator. Assignment from text
// cuts or pads with blanks, as an assignment to a character variable does.
template <std::size_t N>
struct Chars {
    char c[N];

    constexpr Chars() { std::fill_n(c, N, ' '); }
    constexpr Chars(std::string_view s) { assign(s); }

    constexpr void assign(std::string_view s) {
        std::size_t n = std::min(N, s.size());
        std::copy_n(s.data(), n, c);
        std::fill(c + n, c + N, ' ');
    }

    static constexpr std::size_t size() { return N; }
    constexpr char& operator[](std::size_t i) { return c[i]; }
    constexpr char operator[](std::size_t i) const { return c[i]; }
    constexpr std::string_view view() const { return {c, N}; }
    constexpr operator std::string_view() const { return view(); }
    std::span<char> span() { return {c, N}; }

    constexpr bool blank() const {
        return std::all_of(c, c + N, [](char ch) { return ch == ' '; });
    }
    friend constexpr bool operator==(const Chars& a, const Chars& b) { return a.view() == b.view(); }
};

// The text without its leading and trailing blanks.
constexpr std::string_view trimmed(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Where two pairs of characters first begin in a text: the columns (from 1)
// of the leftmost `lead` followed by `a` and of the leftmost `lead` followed
// by `b`, 0 for a pair that the text does not hold. Both are found in one
// pass over a text of whole 16-column pieces, up to 128 columns.
struct PairColumns {
    std::int32_t a = 0;
    std::int32_t b = 0;
    friend constexpr bool operator==(PairColumns, PairColumns) = default;
};
PairColumns find_pairs(std::string_view text, char lead, char a, char b);

// The two pairs looked for together: `lead` followed by `a`, and `lead`
// followed by `b` (io::read_with_pairs).
struct Pairs {
    char lead;
    char a;
    char b;
};
inline PairColumns find_pairs(std::string_view text, Pairs look) {
    return find_pairs(text, look.lead, look.a, look.b);
}

}  // namespace talix::io
