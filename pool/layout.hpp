// The shape of a pool, as it lies in the pool array and in a saved image of it:
// the header fields and their word numbers, the directory entries, and how a
// block's base follows from the entries before it.
//
// Words are numbered from 1; word k lies at byte offset 2(k-1). Every quantity
// is little-endian: a word low byte first, a 32-bit quantity low word first.
// 32-bit quantities may start at any word, odd or even.
//
//   words 1 .. 19                      header
//   words 20 ..                        the blocks, in directory order, no gaps
//   .. mlen - elen*nent                the free block
//   mlen - elen*nent + 1 .. mlen       the directory; entry 1 at the very end
//
// Nothing here touches the pool array: Image reads any copy of the bytes, so a
// tool that looks at a save file describes it with the same code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <talix/io/words.hpp>

namespace io = talix::io;

namespace pool {

// The fixed shape that MINIT gives every pool.
inline constexpr std::int16_t hlen = 19;       // header words; 19 also marks an initialised pool
inline constexpr std::int16_t cpw = 2;         // characters per word
inline constexpr std::int16_t wpn = 3;         // words per block name
inline constexpr std::int16_t elen = wpn + 2;  // words per directory entry: the name and a 32-bit length
inline constexpr int name_bytes = cpw * wpn;   // 6

inline constexpr std::int32_t first_base = hlen + 1;  // base of entry 1
inline constexpr std::int32_t min_mlen = 100;
inline constexpr std::int32_t max_mlen = 32768;  // the pool routines address words 1 .. 32768 only

// Word numbers of the header fields. 16-bit fields take one word, 32-bit
// fields two, lname three.
namespace at {
inline constexpr std::int32_t hlen = 1;    // 16-bit
inline constexpr std::int32_t mlen = 2;    // 32-bit: pool length in words
inline constexpr std::int32_t nent = 4;    // 32-bit: directory entries, the free entry included
inline constexpr std::int32_t elen = 6;    // 16-bit
inline constexpr std::int32_t mfree = 7;   // 32-bit: free words
inline constexpr std::int32_t nfree = 9;   // 32-bit: the free entry plus the entries marked for removal
inline constexpr std::int32_t cpw = 11;    // 16-bit
inline constexpr std::int32_t wpn = 12;    // 16-bit
inline constexpr std::int32_t lpos = 13;   // 32-bit: first word of the current block's entry, 0 if none
inline constexpr std::int32_t lbase = 15;  // 32-bit: base of the current block, 0 if none
inline constexpr std::int32_t lname = 17;  // 6 bytes: name of the current block
}  // namespace at

// Word offsets inside a directory entry, from its first word.
namespace entry {
inline constexpr std::int32_t name = 0;    // 6 bytes: character 1 in the low byte of the first word
inline constexpr std::int32_t length = 3;  // 32-bit: block length in words
}  // namespace entry

// First word of directory entry n (n = 1 is the entry at the end of the pool).
constexpr std::int32_t entry_word(std::int32_t mlen, std::int32_t elen, std::int32_t n) {
    return mlen - elen * n + 1;
}

// The word just below the directory of nent entries.
constexpr std::int32_t below_directory(std::int32_t mlen, std::int32_t elen, std::int32_t nent) {
    return mlen - elen * nent;
}

constexpr std::int32_t byte_offset(std::int32_t word) { return 2 * (word - 1); }

// Whether a header shows the shape MINIT gives a pool. The pool routines work
// on no other pool, since a directory walk with another entry length or pool
// length would have no step or leave the words the routines address.
constexpr bool laid_out(std::int16_t header_hlen, std::int16_t header_elen, std::int32_t header_mlen) {
    return header_hlen == hlen && header_elen == elen && header_mlen >= min_mlen && header_mlen <= max_mlen;
}

// Byte offset of character i (1 .. 6) of a name field that starts at word k.
constexpr std::int32_t name_byte_offset(std::int32_t k, int i) { return byte_offset(k) + (i - 1); }

using Name = std::array<char, name_bytes>;

// The directory search takes only bytes below 128 as equal; a byte of 128 or
// above matches nothing, not even itself, so a name holding one is never found.
constexpr bool name_bytes_match(unsigned char a, unsigned char b) { return a < 128 && a == b; }

// Read-only view of a pool image: the bytes of pool words 1, 2, ... as they
// lie. A word or byte outside the image reads as 0, so a short or damaged
// image can be described without going out of bounds.
struct Image {
    std::span<const std::byte> bytes;

    std::uint8_t byte(std::int64_t offset) const {
        if (offset < 0 || offset >= static_cast<std::int64_t>(bytes.size())) return 0;
        return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(offset)]);
    }
    std::int16_t word(std::int32_t k) const {
        std::int64_t o = 2 * (static_cast<std::int64_t>(k) - 1);
        return io::word_of(byte(o), byte(o + 1));
    }
    std::int32_t quad(std::int32_t k) const { return io::quad_of(word(k), word(k + 1)); }
    Name name(std::int32_t k) const {
        Name n{};
        for (int i = 1; i <= name_bytes; ++i) n[i - 1] = static_cast<char>(byte(name_byte_offset(k, i)));
        return n;
    }

    // Header fields.
    std::int16_t hlen() const { return word(at::hlen); }
    std::int32_t mlen() const { return quad(at::mlen); }
    std::int32_t nent() const { return quad(at::nent); }
    std::int16_t elen() const { return word(at::elen); }
    std::int32_t mfree() const { return quad(at::mfree); }
    std::int32_t nfree() const { return quad(at::nfree); }
    std::int16_t cpw() const { return word(at::cpw); }
    std::int16_t wpn() const { return word(at::wpn); }
    std::int32_t lpos() const { return quad(at::lpos); }
    std::int32_t lbase() const { return quad(at::lbase); }
    Name lname() const { return name(at::lname); }
    bool laid_out() const { return pool::laid_out(hlen(), elen(), mlen()); }

    // Directory entry n, 1 <= n <= nent.
    std::int32_t entry_word(std::int32_t n) const { return pool::entry_word(mlen(), elen(), n); }
    Name entry_name(std::int32_t n) const { return name(entry_word(n) + entry::name); }
    std::int32_t entry_length(std::int32_t n) const { return quad(entry_word(n) + entry::length); }

    // Bases are not stored: entry 1 starts at word hlen + 1, each later entry
    // where the one before it ends.
    std::int32_t base(std::int32_t n) const {
        std::int64_t b = hlen() + 1;
        for (std::int32_t m = 1; m < n; ++m) b += entry_length(m);
        return static_cast<std::int32_t>(b);
    }
};

}  // namespace pool
