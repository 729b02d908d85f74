/*
 * Moves one record between a statement and its connection, by way of the console, a device or a
 * file; a file's access then decides between numbered records and text lines. StatementRecords
 * carries the current record number from one call to the next within a statement. Direct records
 * pass through one static buffer, whose content lasts only until the next direct transfer.
 * Functions that can fail return 0 or an error code.
 */
#include "io/detail/records.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "io/detail/console.hpp"
#include "io/detail/directfile.hpp"
#include "io/detail/textfile.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

namespace {

char direct_record[max_record_length + formatted_record_end];

// The span takes in the line end as well as the R characters, and stored_length must not exceed
// the buffer.
std::span<char> stored_record(const Connection& c) {
    return {direct_record, static_cast<std::size_t>(c.settings.stored_length())};
}

// The statement's first record was positioned as the statement began.
std::int16_t begin_record(Connection& c, StatementRecords& records) {
    // exchange marks the statement as begun and returns the old value, so the first call keeps the
    // record number and later ones advance it: a statement starting at record 5 uses 5, 6, 7.
    if (!std::exchange(records.begun, true)) return 0;
    return position_record(c, ++records.rec);
}

// A formatted direct-access record: the characters padded with blanks to
// R, then CR LF.
std::int16_t put_direct(Connection& c, StatementRecords& records, std::string_view record) {
    std::int32_t r = c.settings.recl;
    if (std::int16_t e = begin_record(c, records)) return e;
    auto n = std::min<std::int32_t>(static_cast<std::int32_t>(record.size()), r);
    // With R = 10 and a record of 4 characters, bytes 0 to 3 are copied, 4 to 9 become blanks and
    // the line end starts at 10.
    std::memcpy(direct_record, record.data(), static_cast<std::size_t>(n));
    std::fill(direct_record + n, direct_record + r, ' ');
    std::memcpy(direct_record + r, line_end.data(), formatted_record_end);
    if (std::int16_t e = write_record(c, records.rec, stored_record(c))) return e;
    // A record that is too long is still written, cut to R, before the error is returned; a failed
    // write is reported in preference.
    return static_cast<std::int32_t>(record.size()) > r ? error::write_past_record : 0;
}

std::int16_t get_direct(Connection& c, StatementRecords& records, std::span<char> into,
                        std::int32_t& length) {
    if (std::int16_t e = begin_record(c, records)) return e;
    if (std::int16_t e = read_record(c, records.rec, stored_record(c))) return e;
    // The length is R whatever was written, padding blanks included, unless `into` is smaller; the
    // line end is never copied.
    length = std::min<std::int32_t>(c.settings.recl, static_cast<std::int32_t>(into.size()));
    std::memcpy(into.data(), direct_record, static_cast<std::size_t>(length));
    return 0;
}

// A device is read like the console: lines of at most a console record.
std::int16_t get_device_line(Connection& c, std::span<char> into, std::int32_t& length) {
    Line line;
    length = 0;
    // `into` must have room for console_record_length characters, since first() does not shorten
    // the request.
    if (std::int16_t e = read_line(c.stream, into.first(console_record_length), line)) return e;
    // An empty line is a record of length 0, not the end of the file; its `last` is not looked at.
    if (!line.any || (line.length > 0 && line.last == ctrl_z)) return error::end_of_file;
    length = line.kept;
    return 0;
}

}  // namespace

// A sequential file gives 0 too, whatever its recl.
std::int32_t record_limit(const Connection& c) {
    return c.target == Target::file && c.settings.access == Access::direct ? c.settings.recl : 0;
}

std::int16_t put_record(Connection& c, StatementRecords& records, std::string_view record,
                        bool non_advancing) {
    switch (c.target) {
        case Target::console:
            return console_write(record, non_advancing);
        case Target::device: {
            // Each device record is flushed at once, so it does not wait in the stream's buffer;
            // after a failed write the flush is skipped and the first error kept.
            std::int16_t e = write_controlled(c.stream, c.carriage, record, non_advancing);
            return e ? e : flush(c.stream);
        }
        case Target::file:
            break;
    }
    return c.settings.access == Access::direct ? put_direct(c, records, record) : write_line(c, record);
}

std::int16_t get_record(Connection& c, StatementRecords& records, std::span<char> into,
                        std::int32_t& length) {
    switch (c.target) {
        case Target::console:
            return console_read(into, length);
        case Target::device:
            return get_device_line(c, into, length);
        case Target::file:
            break;
    }
    return c.settings.access == Access::direct ? get_direct(c, records, into, length)
                                               : read_text_line(c, into, length);
}

// A device's carriage must not count its line as still open after a read, or the next controlled
// write would start from a stale state. Files need nothing here.
void read_done(Connection& c) {
    if (c.target == Target::console) console_read_done();
    if (c.target == Target::device) c.carriage.line_open = false;
}

}  // namespace talix::io::detail
