#include "io/detail/rawfile.hpp"

#include "io/detail/bytes.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

std::int16_t write_raw(Connection& c, std::span<const Out> values) {
    if (std::int16_t e = end_file_at_first_write(c)) return e;
    for (const Out& v : values) {
        char bytes[4];
        if (v.kind == Kind::chars) {
            if (std::int16_t e = put(c.stream, v.text.data(), static_cast<std::int64_t>(v.text.size())))
                return e;
            continue;
        }
        store(v, bytes);
        if (std::int16_t e = put(c.stream, bytes, byte_length(v))) return e;
    }
    return 0;
}

namespace {

// Whether the file still holds n bytes from the read position.
std::int16_t bytes_left(Connection& c, std::int32_t n, bool& enough) {
    const Stream& s = c.stream;
    enough = !s.writing && s.tail - s.head >= n;
    if (enough) return 0;
    platform::FileInfo info;
    if (platform::os.info(s.fd, &info) < 0) return error::read_failed;
    enough = info.size - s.position() >= n;
    return 0;
}

}  // namespace

std::int16_t read_raw(Connection& c, std::span<const In> values) {
    char bytes[4];
    for (const In& v : values) {
        std::int32_t got = 0;
        char* into = v.kind == Kind::chars ? static_cast<char*>(v.where) : bytes;
        // A value that the file ends inside is not transferred: a character
        // value is read straight into its variable, so the bytes are counted first.
        if (v.kind == Kind::chars) {
            bool enough = false;
            if (std::int16_t e = bytes_left(c, v.length, enough)) return e;
            if (!enough) return error::end_of_file;
        }
        if (std::int16_t e = read_bytes(c.stream, into, v.length, got)) return e;
        if (got < v.length) return error::end_of_file;
        if (v.kind != Kind::chars) load(v, bytes);
    }
    return 0;
}

}  // namespace talix::io::detail
