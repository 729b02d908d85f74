// Direct-access files: an array of records of exactly R bytes, record n at
// byte (n - 1) * R, with no framing of any kind. Reads come from a window of
// the file kept in the unit's buffer; every write goes to the file at once
// and into the window, so a read after a write sees the write.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"
#include <talix/io/errors.hpp>
#include <talix/io/values.hpp>

namespace talix::io::detail {

// Record `rec` made the one a statement works on, and the one after it the
// unit's next. Inlined: the record read's shape positions here too.
[[gnu::always_inline]] inline std::int16_t position_record(Connection& c, RecordNumber rec) {
    if (rec < 1) return error::bad_record_number;
    c.next_record = rec + 1;
    return 0;
}

// Record `rec` whole into `into` (R bytes): end_of_file when any part of it
// lies beyond the end of the file.
std::int16_t read_record(Connection&, RecordNumber rec, std::span<char> into);

// R bytes as record `rec`.
std::int16_t write_record(Connection&, RecordNumber rec, std::span<const char> bytes);

// Where record `rec` lies when the window holds it whole and reading it goes
// on with the pass under way, counted then as read; nullptr, with nothing
// changed, when a read of it must go to the file.
const char* record_in_window(Connection&, RecordNumber rec);

std::int16_t write_direct(Connection&, RecordNumber rec, std::span<const Out> values);
std::int16_t read_direct(Connection&, RecordNumber rec, std::span<const In> values);

// Records first..last read in turn as read_direct reads each into `into`,
// up to the first that holds `key` at byte `key_at`: that one is copied
// into `into` and its number given as `found` (else `found` stays 0).
std::int16_t search_direct(Connection&, RecordNumber first, RecordNumber last, std::int32_t key_at,
                           std::string_view key, std::span<char> into, RecordNumber& found);

}  // namespace talix::io::detail
