// The vector and word scans of a window against the same done a byte at a time and
// against the rules themselves: the line ends of a window, a line's columns
// copied and padded, and the pairs of characters a text holds, at every
// length and alignment around a block.
#include "io/detail/line_ends.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "io/detail/copies.hpp"
#include <talix/io/chars.hpp>

namespace io = talix::io;

namespace io_test {
namespace {

using io::detail::find_line_ends;
using io::detail::find_line_ends_bytewise;
using io::detail::find_line_ends_wordwise;
using io::detail::line_end_words;
using io::detail::next_line_end;

// Bytes where CR and LF are common, with the bytes next to them in value.
std::string window_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    const char pick[] = {'\n', '\r', '\t', '\x0b', '\x0c', '\x0e', 'a', ' ', '\x8a', '\x8d', '\0'};
    std::uniform_int_distribution<std::size_t> which(0, sizeof pick - 1);
    std::string s(n, ' ');
    for (char& c : s) c = pick[which(rng)];
    return s;
}

TEST(LineEnds, EveryCrAndLfOfTheWindowAndNothingElse) {
    for (std::int32_t n = 0; n <= 300; ++n) {
        // Beyond n, line ends that are not data: they must not show.
        std::string bytes =
            window_bytes(static_cast<std::size_t>(n), static_cast<unsigned>(n)) + std::string(64, '\n');
        std::vector<std::uint64_t> vector(static_cast<std::size_t>(line_end_words(n)), ~0ull),
            wordwise = vector, bytewise = vector;
        find_line_ends(bytes.data(), n, vector);
        find_line_ends_wordwise(bytes.data(), n, wordwise);
        find_line_ends_bytewise(bytes.data(), n, bytewise);
        EXPECT_EQ(vector, bytewise) << n;
        EXPECT_EQ(wordwise, bytewise) << n;
        // The same search unbounded, past a mark at n: the word after the
        // last found starts with bits set that the mark must clear.
        std::vector<std::uint64_t> marked(static_cast<std::size_t>(line_end_words(n + 1)), ~0ull);
        find_line_ends(bytes.data(), n, marked);
        io::detail::mark_past(marked, n);
        std::int32_t from = 0;
        for (std::int32_t i = 0; i <= n; ++i) {
            const bool end = i < n && (bytes[i] == '\n' || bytes[i] == '\r');
            if (i == n || end) {
                for (; from <= i; ++from) {
                    ASSERT_EQ(next_line_end(vector, from, n), i) << n << " from " << from;
                    ASSERT_EQ(io::detail::next_marked(marked, from), i) << n << " from " << from;
                }
            }
        }
    }
}

// Every byte value at every place of a word: the word scan's carries stay in their byte.
TEST(LineEnds, EveryByteValueAtEveryPlace) {
    std::string all(256 + 64, '\0');
    for (std::size_t shift = 0; shift < 8; ++shift) {
        for (std::size_t i = 0; i < 256; ++i) all[i] = static_cast<char>((i + shift) % 256);
        std::vector<std::uint64_t> wordwise(4), bytewise(4);
        find_line_ends_wordwise(all.data(), 256, wordwise);
        find_line_ends_bytewise(all.data(), 256, bytewise);
        EXPECT_EQ(wordwise, bytewise) << shift;
    }
}

// The pairs found with the line ends, in each form, against the rule: a
// lead with either second after it, both in the window.
TEST(LineEnds, PairsFoundWithThemAtEveryLength) {
    std::mt19937 rng(3);
    const char pick[] = {' ', '?', '.', '\n', '\r', 'x'};
    std::uniform_int_distribution<std::size_t> which(0, sizeof pick - 1);
    const io::Pairs look{' ', '?', '.'};
    // Random bytes where pairs are common; then one pair alone at each
    // place, among bytes one above those of a pair, where a word's test
    // of its bytes borrows.
    auto text = [&](std::int32_t n) {
        std::string bytes(static_cast<std::size_t>(n), ' ');
        if (n <= 300) {
            for (char& c : bytes) c = pick[which(rng)];
            return bytes;
        }
        const std::int32_t at = n - 301;
        for (char& c : bytes) c = which(rng) % 2 ? '!' : '@';
        bytes[static_cast<std::size_t>(at)] = ' ';
        bytes[static_cast<std::size_t>(at) + 1] = at % 2 ? '?' : '.';
        return bytes;
    };
    for (std::int32_t n = 0; n <= 301 + 140; ++n) {
        std::string bytes = text(n);
        // Beyond n, a second that must not count.
        bytes += std::string(65, '?');
        std::vector<std::uint64_t> want(static_cast<std::size_t>(line_end_words(n))), ends = want;
        std::int32_t first = n;
        for (std::int32_t i = n - 2; i >= 0; --i)
            if (bytes[i] == ' ' && (bytes[i + 1] == '?' || bytes[i + 1] == '.')) {
                want[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
                first = i;
            }
        find_line_ends_bytewise(bytes.data(), n, ends);
        for (auto form : {io::detail::find_line_ends_and_pairs, io::detail::find_line_ends_and_pairs_wordwise,
                          io::detail::find_line_ends_and_pairs_bytewise}) {
            std::vector<std::uint64_t> got_ends(want.size(), ~0ull), got_pairs(want.size(), ~0ull);
            ASSERT_EQ(form(bytes.data(), n, got_ends, got_pairs, look), first) << n;
            ASSERT_EQ(got_pairs, want) << n;
            ASSERT_EQ(got_ends, ends) << n;
        }
    }
}

TEST(PaddedCopy, TheLineThenBlanksAtEveryLengthAndEnd) {
    const std::string line = window_bytes(io::detail::padded_copy_limit, 7);
    for (std::size_t n = 0; n <= io::detail::padded_copy_limit; ++n)
        for (std::size_t kept = 0; kept <= n; ++kept) {
            std::string want = line.substr(0, kept) + std::string(n - kept, ' ');
            std::string vector(n + 1, '#'), bytewise(n + 1, '#');
            io::detail::padded_copy(vector.data(), line.data(), kept, n);
            io::detail::padded_copy_bytewise(bytewise.data(), line.data(), kept, n);
            ASSERT_EQ(vector, want + "#") << n << " " << kept;
            ASSERT_EQ(bytewise, want + "#") << n << " " << kept;
        }
}

// The column (from 1) where `pair` first begins, 0 where it does not.
std::int32_t first_column(const std::string& text, const std::string& pair) {
    const std::size_t at = text.find(pair);
    return at == std::string::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

TEST(FindPairs, TheLeftmostOfEachPairAtEveryLength) {
    std::mt19937 rng(11);
    // Few characters, so that pairs are common, the NUL among them.
    const char pick[] = {' ', '?', '.', 'x', '\0'};
    std::uniform_int_distribution<std::size_t> which(0, sizeof pick - 1);
    for (std::size_t n = 0; n <= 144; ++n)
        for (int sample = 0; sample < 40; ++sample) {
            std::string text(n, ' ');
            for (char& c : text) c = pick[which(rng)];
            // A lead, and the second characters of its two pairs.
            for (const std::string& pairs :
                 {std::string(" ?.", 3), std::string("?\0.", 3), std::string("x.x", 3)}) {
                const std::string a = pairs.substr(0, 2), b = {pairs[0], pairs[2]};
                const io::PairColumns got = io::find_pairs(text, pairs[0], pairs[1], pairs[2]);
                ASSERT_EQ(got.a, first_column(text, a)) << n << " " << text;
                ASSERT_EQ(got.b, first_column(text, b)) << n << " " << text;
            }
        }
}

}  // namespace
}  // namespace io_test
