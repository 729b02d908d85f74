/*
 * Moves bytes between a descriptor and the one buffer a stream has, which holds either bytes read
 * ahead or bytes waiting to be written. The writing flag says which, and reads and writes switch
 * it on entry, flushing or dropping what the other direction left. The base offset is advanced
 * whenever the buffer is emptied, so that the position stays right across refills, flushes and
 * switches. Line ends and watched pairs are marks over the current window and are found again
 * after it changes.
 */
#include "io/detail/stream.hpp"

#include <cstring>

#include "io/detail/console_edge.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

using platform::os;

// Every field is reset, so room for line ends or pairs, and the converted flag, have to be set
// after this call.
void attach(Stream& s, int fd, bool positioned, std::span<char> storage, std::int64_t start) {
    s = Stream{};
    s.fd = fd;
    s.positioned = positioned;
    s.buf = storage;
    s.base = start;
}

std::int16_t write_error(long result) { return os.write_error(result); }

std::int16_t read_error(long) { return error::read_failed; }

std::int16_t flush(Stream& s) {
    std::int32_t done = 0;
    while (done < s.pending) {
        const char* from = s.buf.data() + done;
        const auto left = static_cast<std::size_t>(s.pending - done);
        // A write may take only part of the bytes, so the loop goes on from done; base stays put
        // until the end, which is why the offset adds done.
        long n = s.positioned  ? os.pwrite(s.fd, from, left, s.base + done)
                 : s.converted ? write_converted(s.fd, from, left)
                               : os.write(s.fd, from, left);
        if (n <= 0) {
            // What did not reach the file is dropped: a retry at exit would
            // only fail again and report nothing new.
            s.base += done;
            s.pending = 0;
            return write_error(n);
        }
        done += static_cast<std::int32_t>(n);
    }
    s.base += s.pending;
    s.pending = 0;
    return 0;
}

namespace {

// Switches a stream that was reading to writing at the read position.
void start_writing(Stream& s) {
    if (s.writing) return;
    // The file position is that of the next unread byte, not of the end of the read-ahead: with
    // base 1000, head 120 and tail 512, writing starts at 1120.
    s.base += s.head;
    s.head = s.tail = 0;
    s.writing = true;
    s.ends_found = false;
}

std::int16_t start_reading(Stream& s) {
    if (!s.writing) return 0;
    std::int16_t e = flush(s);
    // The flush has moved base past the written bytes, and head and tail are both 0 since writing
    // began, so the next read refills from there.
    s.writing = false;
    s.at_eof = false;
    return e;
}

// Refills the buffer after its bytes are used up; sets at_eof at the end.
std::int16_t fill(Stream& s) {
    s.base += s.tail;
    s.head = s.tail = 0;
    s.ends_found = false;
    // The end is remembered: no further read is tried until a seek or a switch back from writing
    // clears the flag.
    if (s.at_eof) return 0;
    long n = s.positioned  ? os.pread(s.fd, s.buf.data(), s.buf.size(), s.base)
             : s.converted ? read_converted(s.fd, s.buf.data(), s.buf.size())
                           : os.read(s.fd, s.buf.data(), s.buf.size());
    if (n < 0) return read_error(n);
    if (n == 0) s.at_eof = true;
    s.tail = static_cast<std::int32_t>(n);
    return 0;
}

// Follows the NUL and Ctrl-Z bytes at the end of the content, whose last
// `content` bytes are `from`: a run of them may span many pieces.
void note_end_padding(Line& line, const char* from, std::int32_t content) {
    bool ctrl_z_seen = false;
    for (std::int32_t i = content; i > 0; --i) {
        const char b = from[i - 1];
        if (b != '\0' && b != ctrl_z) {
            // The length already counts this piece, so the caller adds it first. For a whole line
            // of A, B, NUL, Ctrl-Z, i stops at 2 and data_end is 4 - 4 + 2 = 2.
            line.data_end = line.length - content + i;
            line.ctrl_z_at_end = ctrl_z_seen;
            return;
        }
        ctrl_z_seen = ctrl_z_seen || b == ctrl_z;
    }
    // A piece of padding alone leaves data_end where an earlier piece put it and only adds to the
    // flag.
    line.ctrl_z_at_end = line.ctrl_z_at_end || ctrl_z_seen;
}

}  // namespace

std::int16_t put(Stream& s, const char* bytes, std::int64_t n) {
    start_writing(s);
    while (n > 0) {
        // Flushed only when more bytes are to come, so a buffer filled exactly stays pending.
        if (s.pending == static_cast<std::int32_t>(s.buf.size())) {
            if (std::int16_t e = flush(s)) return e;
        }
        std::int64_t room = static_cast<std::int64_t>(s.buf.size()) - s.pending;
        std::int64_t k = n < room ? n : room;
        std::memcpy(s.buf.data() + s.pending, bytes, static_cast<std::size_t>(k));
        s.pending += static_cast<std::int32_t>(k);
        bytes += k;
        n -= k;
    }
    return 0;
}

void find_window_line_ends(Stream& s) {
    if (s.watch_key) {
        s.next_pair = find_line_ends_and_pairs(s.buf.data(), s.tail, s.ends, s.pairs, s.watched);
    } else {
        find_line_ends(s.buf.data(), s.tail, s.ends);
    }
    mark_past(s.ends, s.tail);
    s.ends_found = true;
}

bool window_line_ends_found(Stream& s) {
    if (s.writing || s.ends.empty()) return false;
    find_window_line_ends(s);
    return true;
}

bool watch_other_pairs(Stream& s, Pairs look) {
    if (s.pairs.empty()) return false;
    s.watched = look;
    s.watch_key = watch_key_of(look);
    // A window not scanned yet needs nothing here: its first scan will use the new pairs.
    if (s.ends_found) find_window_line_ends(s);
    return true;
}

PairColumns later_pairs(Stream& s, std::int32_t from, std::int32_t to) {
    // Only moved up to the line's start, not past the pairs found below, so the same line can be
    // asked about again.
    if (s.next_pair < from) s.next_pair = next_line_end(s.pairs, from, s.tail);
    PairColumns at;
    for (std::int32_t lead = s.next_pair; lead + 1 < to && !(at.a && at.b);
         lead = next_line_end(s.pairs, lead + 1, s.tail)) {
        const char second = s.buf[static_cast<std::size_t>(lead) + 1];
        // Columns count from 1, leaving 0 for not found: a lead at 104 in a line from 100 is
        // column 5.
        const std::int32_t column = lead - from + 1;
        if (!at.a && second == s.watched.a) at.a = column;
        if (!at.b && second == s.watched.b) at.b = column;
    }
    return at;
}

std::int32_t after_lf(const Stream& s, std::int32_t from) {
    const char* b = s.buf.data();
    const auto* lf =
        static_cast<const char*>(std::memchr(b + from, '\n', static_cast<std::size_t>(s.tail - from)));
    return lf ? static_cast<std::int32_t>(lf - b) + 1 : -1;
}

std::span<char> reserve(Stream& s, std::int64_t n) {
    start_writing(s);
    // Nothing is flushed to make room; on an empty result the pending bytes are unchanged, but the
    // stream is already writing.
    if (static_cast<std::int64_t>(s.buf.size()) - s.pending < n) return {};
    std::span<char> room(s.buf.data() + s.pending, static_cast<std::size_t>(n));
    s.pending += static_cast<std::int32_t>(n);
    return room;
}

std::int16_t read_line(Stream& s, std::span<char> record, Line& line) {
    line = Line{};
    if (std::int16_t e = start_reading(s)) return e;
    for (;;) {
        if (s.head == s.tail) {
            if (std::int16_t e = fill(s)) return e;
            // At the end of the data this is still a success: the caller tells a last line without
            // LF from no line at all by the any and ended flags.
            if (s.at_eof) return 0;
        }
        line.any = true;
        char* from = s.buf.data() + s.head;
        std::int32_t avail = s.tail - s.head;
        auto* lf = static_cast<char*>(std::memchr(from, '\n', static_cast<std::size_t>(avail)));
        std::int32_t chunk = lf ? static_cast<std::int32_t>(lf - from) : avail;
        // Once a CR is seen, later pieces are only searched for the LF, so a CR and its LF may lie
        // in different windows.
        if (!line.had_cr) {
            auto* cr = static_cast<char*>(std::memchr(from, '\r', static_cast<std::size_t>(chunk)));
            std::int32_t content = cr ? static_cast<std::int32_t>(cr - from) : chunk;
            std::int32_t room = static_cast<std::int32_t>(record.size()) - line.kept;
            std::int32_t k = content < room ? content : room;
            std::memcpy(record.data() + line.kept, from, static_cast<std::size_t>(k));
            line.kept += k;
            line.length += content;
            if (content > 0) line.last = from[content - 1];
            note_end_padding(line, from, content);
            line.had_cr = cr != nullptr;
        }
        if (lf) {
            s.head += chunk + 1;
            line.ended = true;
            return 0;
        }
        s.head = s.tail;
    }
}

std::int16_t read_bytes(Stream& s, char* out, std::int32_t n, std::int32_t& got) {
    got = 0;
    if (std::int16_t e = start_reading(s)) return e;
    while (got < n) {
        if (s.head == s.tail) {
            if (std::int16_t e = fill(s)) return e;
            if (s.at_eof) return 0;
        }
        std::int32_t k = s.tail - s.head;
        if (k > n - got) k = n - got;
        std::memcpy(out + got, s.buf.data() + s.head, static_cast<std::size_t>(k));
        s.head += k;
        got += k;
    }
    return 0;
}

std::int16_t seek(Stream& s, std::int64_t offset) {
    // Pending bytes belong at the old base, so they go out before it is replaced; the stream moves
    // even if that fails, and the error is returned.
    std::int16_t e = s.writing ? flush(s) : 0;
    s.base = offset;
    s.head = s.tail = 0;
    s.writing = false;
    s.at_eof = false;
    s.ends_found = false;
    return e;
}

}  // namespace talix::io::detail
