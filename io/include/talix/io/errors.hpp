// Error numbers of the I/O layer: 6000 plus a number that names the kind of
// failure. A status variable receives one of these, 0 for success, or
// end_of_file_status for the end-of-file condition.
#pragma once

#include <cstdint>
#include <string_view>

#include <talix/io/language.hpp>

namespace talix::io {

namespace error {
inline constexpr std::int16_t integer_overflow = 6100;
inline constexpr std::int16_t invalid_integer = 6101;
inline constexpr std::int16_t form_mismatch = 6200;  // a statement whose form the unit does not have
inline constexpr std::int16_t device_form = 6202;
inline constexpr std::int16_t record_not_direct = 6203;
inline constexpr std::int16_t reopen_changes = 6209;
inline constexpr std::int16_t keep_scratch = 6300;
inline constexpr std::int16_t name_with_scratch = 6301;
inline constexpr std::int16_t second_radix_mark = 6302;
inline constexpr std::int16_t bad_radix = 6303;
inline constexpr std::int16_t bad_status = 6304;
inline constexpr std::int16_t bad_mode = 6305;
inline constexpr std::int16_t bad_access = 6306;
inline constexpr std::int16_t bad_blank = 6307;
inline constexpr std::int16_t bad_form = 6308;
inline constexpr std::int16_t bad_share = 6309;
inline constexpr std::int16_t bad_record_number = 6311;
inline constexpr std::int16_t bad_unit = 6314;
inline constexpr std::int16_t bad_record_length = 6315;
inline constexpr std::int16_t delete_refused = 6404;
inline constexpr std::int16_t bad_file_name = 6412;
inline constexpr std::int16_t already_connected = 6413;
inline constexpr std::int16_t access_denied = 6414;
inline constexpr std::int16_t file_exists = 6415;
inline constexpr std::int16_t file_not_found = 6416;
inline constexpr std::int16_t too_many_open_files = 6417;
inline constexpr std::int16_t too_many_units = 6418;
inline constexpr std::int16_t write_refused = 6421;
inline constexpr std::int16_t disk_full = 6422;
inline constexpr std::int16_t read_failed = 6500;
inline constexpr std::int16_t end_of_file = 6501;
inline constexpr std::int16_t read_past_record = 6508;
inline constexpr std::int16_t text_in_read = 6509;
inline constexpr std::int16_t write_past_record = 6601;
}  // namespace error

// What a status variable receives for the end-of-file condition.
inline constexpr std::int16_t end_of_file_status = -1;

// The short message text of an error number; empty for an unknown number.
std::string_view message(int number);

}  // namespace talix::io
