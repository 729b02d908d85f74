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
#include <talix/io/values.hpp>

namespace talix::io::detail {

// The record number a statement works on: the given one, or the next.
std::int16_t position_record(Connection&, const std::int32_t* given, std::int64_t& rec);

// Record `rec` whole into `into` (R bytes): end_of_file when any part of it
// lies beyond the end of the file.
std::int16_t read_record(Connection&, std::int64_t rec, std::span<char> into);

// R bytes as record `rec`.
std::int16_t write_record(Connection&, std::int64_t rec, std::span<const char> bytes);

// Where record `rec` lies when the window holds it whole and reading it goes
// on with the pass under way, counted then as read; nullptr, with nothing
// changed, when a read of it must go to the file.
const char* record_in_window(Connection&, std::int64_t rec);

std::int16_t write_direct(Connection&, std::int64_t rec, std::span<const Out> values);
std::int16_t read_direct(Connection&, std::int64_t rec, std::span<const In> values);

// Records first..last read in turn as read_direct reads each into `into`,
// up to the first that holds `key` at byte `key_at`: that one is copied
// into `into` and its number given as `found` (else `found` stays 0).
std::int16_t search_direct(Connection&, std::int32_t first, std::int32_t last, std::int32_t key_at,
                           std::string_view key, std::span<char> into, std::int32_t& found);

}  // namespace talix::io::detail
