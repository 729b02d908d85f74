/*
 * Converts between typed values and the bytes of a record, laid end to end with no padding or
 * length marks. Packing and unpacking both walk the record with a running offset and handle one
 * value at a time through store and load. Those two do not check for room, so the space has to be
 * tested before they are called.
 */
#include "io/detail/bytes.hpp"

#include <cstring>

#include <talix/io/words.hpp>

namespace talix::io::detail {

std::int32_t byte_length(const Out& v) {
    switch (v.kind) {
        case Kind::int16:
            return 2;
        case Kind::int32:
            return 4;
        case Kind::chars:
            return static_cast<std::int32_t>(v.text.size());
    }
    return 0;
}

void store(const Out& v, char* to) {
    auto n = static_cast<std::uint32_t>(v.number);
    switch (v.kind) {
        case Kind::int32:
            // The high word goes in first, then the fall-through writes the low word: 0x00010002
            // puts 1 at to + 2 and 2 at to.
            store_word(static_cast<std::int16_t>(n >> 16), to + 2);
            [[fallthrough]];
        case Kind::int16:
            store_word(static_cast<std::int16_t>(n), to);
            break;
        case Kind::chars:
            std::memcpy(to, v.text.data(), v.text.size());
            break;
    }
}

void load(const In& v, const char* from) {
    switch (v.kind) {
        case Kind::int16:
            *static_cast<std::int16_t*>(v.where) = load_word(from);
            break;
        case Kind::int32:
            *static_cast<std::int32_t*>(v.where) = quad_of(load_word(from), load_word(from + 2));
            break;
        case Kind::chars:
            std::memcpy(v.where, from, static_cast<std::size_t>(v.length));
            break;
    }
}

std::int64_t pack(std::span<const Out> values, std::span<char> record) {
    std::int64_t at = 0;
    for (const Out& v : values) {
        std::int32_t n = byte_length(v);
        // With a 5-byte record, an int32 fits at 0; an int16 at 4 would need 6 bytes, so one byte
        // of it is copied and the result is 6.
        if (at + n <= static_cast<std::int64_t>(record.size())) {
            store(v, record.data() + at);
        } else if (at < static_cast<std::int64_t>(record.size())) {
            // The part that fits is written as the record; the rest is the error.
            char whole[8];
            // Characters can be cut straight from their text. An integer is stored in full in
            // whole first, because store would write past the record's end.
            const char* from = v.text.data();
            if (v.kind != Kind::chars) {
                store(v, whole);
                from = whole;
            }
            std::memcpy(record.data() + at, from, record.size() - static_cast<std::size_t>(at));
        }
        // The offset grows even when nothing was copied, so later values are still counted.
        at += n;
    }
    return at;
}

bool unpack(std::span<const char> record, std::span<const In> values) {
    std::int64_t at = 0;
    for (const In& v : values) {
        // The offset moves by length while load sizes an integer by its kind, so the two must
        // agree: 2 for int16, 4 for int32.
        if (at + v.length > static_cast<std::int64_t>(record.size())) return false;
        load(v, record.data() + at);
        at += v.length;
    }
    return true;
}

}  // namespace talix::io::detail
