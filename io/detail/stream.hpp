// A buffered byte stream over one file descriptor: the console's standard
// input and output, and the sequential files. Reads are served from the
// buffer; writes collect in it until a flush.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/line_ends.hpp"

namespace talix::io::detail {

// What the last record written to a device left on its line (each device
// connection keeps one).
struct Carriage {
    bool line_open = false;
    bool non_advancing = false;
};

struct Stream {
    int fd = -1;
    bool positioned = false;  // a disk file: transfers at explicit offsets
    std::span<char> buf{};
    std::int64_t base = 0;     // file offset of buf[0]
    std::int32_t head = 0;     // next unread byte
    std::int32_t tail = 0;     // end of the bytes read into buf
    std::int32_t pending = 0;  // bytes in buf not yet written
    bool writing = false;
    bool at_eof = false;
    bool converted = false;  // a standard stream at the console's edge (console_edge.hpp)
    // Where the lines of the bytes read end (line_ends.hpp), for a stream
    // given the room: found once for each window, when a line is first
    // taken from it whole. Found only while the stream reads, so that a
    // line taken asks one question of the stream; the byte at tail is marked
    // too, so that the search for the next line end needs no bound. The
    // room holds a word more than a full buffer's bytes need.
    std::span<std::uint64_t> ends{};
    bool ends_found = false;
    // The pairs of characters looked for in its lines (io::read_with_pairs),
    // for a stream given the room: found in the same scan as the line ends,
    // and the first of them at or after the lines taken so far (or tail).
    std::span<std::uint64_t> pairs{};
    Pairs watched{};
    std::uint32_t watch_key = 0;  // watch_key_of(watched), 0 while no pairs are looked for
    std::int32_t next_pair = 0;

    std::int64_t position() const { return base + (writing ? pending : head); }
};

void attach(Stream&, int fd, bool positioned, std::span<char> storage, std::int64_t start = 0);

inline constexpr std::string_view line_end = "\r\n";
inline constexpr char ctrl_z = 0x1a;

// The next line: the bytes before its first CR or LF, up to record.size()
// of them kept; the rest up to and including the LF is consumed.
struct Line {
    std::int32_t kept = 0;    // bytes stored in the record
    std::int64_t length = 0;  // bytes of content, kept or not: a line may pass 2 GiB
    char last = 0;            // the last byte of the content
    // The content without the NUL and Ctrl-Z bytes at its end, counted over
    // all of it, kept or not: in a last line without a line end those bytes
    // are the very end of the input, and not data; any other byte after them
    // makes them data.
    std::int64_t data_end = 0;
    bool ctrl_z_at_end = false;  // a Ctrl-Z among those bytes
    bool any = false;            // the stream had a byte left
    bool ended = false;          // the line had its LF
    bool had_cr = false;
};

// Whether the line is the input's last and has no line end: its NUL and
// Ctrl-Z bytes at the end are the end of the input.
inline bool at_input_end(const Line& l) { return !l.ended && !l.had_cr; }
std::int16_t read_line(Stream&, std::span<char> record, Line&);

// Exactly n bytes, or fewer at the end of the data; `got` tells how many.
std::int16_t read_bytes(Stream&, char* out, std::int32_t n, std::int32_t& got);

std::int16_t put(Stream&, const char* bytes, std::int64_t n);
std::int16_t flush(Stream&);

// The window's line ends found once (line_ends.hpp), with the pairs
// watched when there are any; the byte after the next LF from `from` on,
// -1 when the window has none.
void find_window_line_ends(Stream&);
// The same for a stream that reads and keeps line ends; false for any other.
bool window_line_ends_found(Stream&);
std::int32_t after_lf(const Stream&, std::int32_t from);

// Looks for other pairs from now on, in the window read already too.
bool watch_other_pairs(Stream&, Pairs look);
// pairs_between for a line that may hold a pair. Kept out of line where the
// programs are linked as one: inlined, its search shares values with the
// line's own and makes the line's path keep them in memory.
[[gnu::noinline]] PairColumns later_pairs(Stream&, std::int32_t from, std::int32_t to);

// The pairs as one number, so that a statement finds them the same as the
// stream's in one comparison.
constexpr std::uint32_t watch_key_of(Pairs look) {
    return 1u << 24 | std::uint32_t{static_cast<std::uint8_t>(look.lead)} |
           std::uint32_t{static_cast<std::uint8_t>(look.a)} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(look.b)} << 16;
}

// The lines taken from here on are looked at for the pairs `look`; false
// for a stream that keeps no pairs.
[[gnu::always_inline]] inline bool watch_pairs(Stream& s, Pairs look) {
    return s.watch_key == watch_key_of(look) || watch_other_pairs(s, look);
}

// Where the pairs watched first begin among the bytes [from, to) of the
// window, a pair's two characters both there: columns counted from `from`.
[[gnu::always_inline]] inline PairColumns pairs_between(Stream& s, std::int32_t from, std::int32_t to) {
    // Most lines hold no pair at all. A next pair left behind by lines taken
    // without looking lies before `to` too: later_pairs moves it up first.
    if (s.next_pair + 1 >= to) return {};
    return later_pairs(s, from, to);
}

// The next line when the buffer holds it whole: its content (the bytes
// before its first CR or LF), consumed with the rest of the line and its
// LF; false, with nothing consumed, when its LF is not there yet or the
// stream keeps no line ends. `room` tells how many bytes the buffer holds
// from the content's start on, its own and those after it.
[[gnu::always_inline]] inline bool buffered_line(Stream& s, std::string_view& content, std::size_t& room) {
    if (!s.ends_found && !window_line_ends_found(s)) return false;
    const std::int32_t end = next_marked(s.ends, s.head);
    if (end == s.tail) return false;
    const char* b = s.buf.data();
    std::int32_t next = end + 1;
    if (b[end] == '\r') {
        if (next < s.tail && b[next] == '\n')
            ++next;
        else if ((next = after_lf(s, next)) < 0)
            return false;
    }
    content = {b + s.head, static_cast<std::size_t>(end - s.head)};
    room = s.buf.size() - static_cast<std::size_t>(s.head);
    s.head = next;
    return true;
}

// n bytes of room behind what is pending, counted as written: the caller
// fills them before the stream is used again. Empty when the buffer has
// fewer free, so that a buffer is always written whole.
std::span<char> reserve(Stream&, std::int64_t n);

// Moves the stream to a new offset of its file, dropping what was read ahead.
std::int16_t seek(Stream&, std::int64_t offset);

// Error numbers for a failed system read or write.
std::int16_t write_error(long result);
std::int16_t read_error(long result);

}  // namespace talix::io::detail
