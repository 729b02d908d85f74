#include "io/detail/directfile.hpp"

#include <algorithm>
#include <cstring>

#include "io/detail/bytes.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

using platform::os;

namespace {

char record_buffer[max_record_length];

std::int64_t offset_of(const Connection& c, RecordNumber rec) {
    return (rec - 1) * c.settings.stored_length();
}

bool in_window(const Stream& s, std::int64_t at, std::int32_t n) {
    return !s.writing && at >= s.base && at + n <= s.base + s.tail;
}

// The window serves one pass through the file: reads that move forward. A
// read of a record at or before the one read last begins a new pass (a new
// search of a catalogue does) and reads the window from the file again, so
// every pass sees what others wrote to the file before it began. That costs
// one read of the window per pass, which a pass longer than the window makes
// anyway; a size and time check would cost a call per pass too, and could
// miss a change within the clock's resolution that leaves the size as it
// was. Within a pass the layer's own writes keep the window true to the file.
bool new_pass(Connection& c, std::int64_t at) {
    bool back = at <= c.last_read;
    c.last_read = at;
    return back;
}

// Where record `rec` (n bytes) lies once read: in the window, or in `spare`
// when it is larger than the window. Inlined: every direct-access read
// passes here.
[[gnu::always_inline]] inline std::int16_t locate_record(Connection& c, RecordNumber rec, std::int32_t n,
                                                         char* spare, const char*& bytes) {
    Stream& s = c.stream;
    std::int64_t at = offset_of(c, rec);
    if (new_pass(c, at) || !in_window(s, at, n)) {
        if (n > static_cast<std::int32_t>(s.buf.size())) {
            long got = os.pread(s.fd, spare, static_cast<std::size_t>(n), at);
            if (got < 0) return read_error(got);
            bytes = spare;
            return got < n ? error::end_of_file : 0;
        }
        long got = os.pread(s.fd, s.buf.data(), s.buf.size(), at);
        if (got < 0) return read_error(got);
        s.base = at;
        s.head = 0;
        s.tail = static_cast<std::int32_t>(got);
        s.ends_found = false;  // the line ends found are those of another window
        if (got < n) return error::end_of_file;
    }
    bytes = s.buf.data() + (at - s.base);
    return 0;
}

}  // namespace

const char* record_in_window(Connection& c, RecordNumber rec) {
    const std::int64_t at = offset_of(c, rec);
    if (at <= c.last_read || !in_window(c.stream, at, c.settings.recl)) return nullptr;
    c.last_read = at;
    return c.stream.buf.data() + (at - c.stream.base);
}

std::int16_t read_record(Connection& c, RecordNumber rec, std::span<char> into) {
    const char* bytes = nullptr;
    auto n = static_cast<std::int32_t>(into.size());
    if (std::int16_t e = locate_record(c, rec, n, into.data(), bytes)) return e;
    if (bytes != into.data()) std::memcpy(into.data(), bytes, into.size());
    return 0;
}

std::int16_t write_record(Connection& c, RecordNumber rec, std::span<const char> bytes) {
    Stream& s = c.stream;
    std::int64_t at = offset_of(c, rec);
    std::size_t done = 0;
    while (done < bytes.size()) {
        long n =
            os.pwrite(s.fd, bytes.data() + done, bytes.size() - done, at + static_cast<std::int64_t>(done));
        if (n <= 0) return write_error(n);
        done += static_cast<std::size_t>(n);
    }
    // Keep the window true to the file.
    std::int64_t lo = std::max(at, s.base);
    std::int64_t hi = std::min(at + static_cast<std::int64_t>(bytes.size()), s.base + s.tail);
    if (lo < hi)
        std::memcpy(s.buf.data() + (lo - s.base), bytes.data() + (lo - at),
                    static_cast<std::size_t>(hi - lo));
    return 0;
}

std::int16_t write_direct(Connection& c, RecordNumber rec, std::span<const Out> values) {
    const std::int32_t recl = c.settings.recl;
    // A record given whole as one value (a catalogue entry) is written from
    // where it lies.
    if (values.size() == 1 && values[0].kind == Kind::chars &&
        values[0].text.size() == static_cast<std::size_t>(recl))
        return write_record(c, rec, values[0].text);
    std::span<char> record(record_buffer, static_cast<std::size_t>(recl));
    std::int64_t filled = pack(values, record);
    std::fill(record.begin() + std::min<std::int64_t>(filled, recl), record.end(), '\0');
    if (std::int16_t e = write_record(c, rec, record)) return e;
    return filled > recl ? error::write_past_record : 0;
}

// The values are taken from the record where it lies, with no copy of it.
std::int16_t read_direct(Connection& c, RecordNumber rec, std::span<const In> values) {
    const char* bytes = nullptr;
    const std::int32_t recl = c.settings.recl;
    if (std::int16_t e = locate_record(c, rec, recl, record_buffer, bytes)) return e;
    return unpack({bytes, static_cast<std::size_t>(recl)}, values) ? 0 : error::read_past_record;
}

namespace {

// Whether the record at `bytes` holds the key at `key_at`. Most records
// differ in the first bytes of the key: those are compared as one word.
[[gnu::always_inline]] inline bool holds(const char* bytes, std::int32_t key_at, std::string_view key) {
    const char* at = bytes + key_at;
    if (key.size() >= sizeof(std::uint32_t)) {
        std::uint32_t have, want;
        std::memcpy(&have, at, sizeof have);
        std::memcpy(&want, key.data(), sizeof want);
        if (have != want) return false;
    }
    return std::memcmp(at, key.data(), key.size()) == 0;
}

// How many of `count` keys, `stride` bytes apart from `at` on, are left from
// the first equal to `key` on: 0 when none is. Every search spends most of
// its time here: out of line and aligned to a cache line, its loop lies
// where the processor fetches it whole, wherever the code around it moves
// (the questions workload of bench/run.sh).
[[gnu::noinline, gnu::aligned(64)]] std::int64_t keys_left(const char* at, std::int64_t count,
                                                           std::int64_t stride, std::string_view key) {
    // Most keys differ: the loop goes on without a jump taken for them.
    for (; count > 0; --count, at += stride)
        if (holds(at, 0, key)) [[unlikely]]
            break;
    return count;
}

}  // namespace

// Each record is compared where it lies, in the window or in the record
// buffer: only the one found is copied. The first record of each window is
// located as a read locates it; those after it that lie in the window whole
// are compared in place, and the unit is left as their reads leave it. A
// key that does not lie within the bytes read (a program's mistake) matches
// no record; the records are read all the same.
std::int16_t search_direct(Connection& c, RecordNumber first, RecordNumber last, std::int32_t key_at,
                           std::string_view key, std::span<char> into, RecordNumber& found) {
    const std::int32_t recl = c.settings.recl;
    const std::int64_t stride = c.settings.stored_length();
    const bool key_within = key_at >= 0 && key_at + key.size() <= into.size();
    const Stream& s = c.stream;
    for (RecordNumber n = first; n <= last;) {
        if (std::int16_t e = position_record(c, n)) return e;
        const char* bytes = nullptr;
        if (std::int16_t e = locate_record(c, n, recl, record_buffer, bytes)) return e;
        if (static_cast<std::size_t>(recl) < into.size()) return error::read_past_record;
        const std::int64_t whole =
            bytes == record_buffer ? 1 : (s.base + s.tail - offset_of(c, n) - recl) / stride + 1;
        const std::int64_t count = std::min(whole, last - n + 1);
        if (const std::int64_t left = key_within ? keys_left(bytes + key_at, count, stride, key) : 0) {
            const std::int64_t i = count - left;
            std::memcpy(into.data(), bytes + i * stride, into.size());
            found = n + i;
            c.next_record = n + i + 1;
            c.last_read = offset_of(c, n + i);
            return 0;
        }
        n += count;
        c.next_record = n;
        c.last_read = offset_of(c, n - 1);
    }
    return 0;
}

}  // namespace talix::io::detail
