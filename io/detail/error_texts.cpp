// The message text of each error number (errors.hpp).
#include <talix/io/errors.hpp>

namespace talix::io {

namespace {
struct Text {
    // The braces of each row allow no narrowing, so an error constant that does not fit 16 bits
    // stops the build instead of being cut to another number.
    std::int16_t number;
    // Views a string literal, which lasts as long as the program, so a text handed out needs no
    // copy and no release.
    std::string_view text;
};

// The search reads the rows from the top and needs no order among them; if two rows held one
// number, the upper one's text would be given.
constexpr Text texts[] = {
    {error::integer_overflow, "integer value too large for its variable"},
    {error::invalid_integer, "invalid character in integer field"},
    {error::form_mismatch, "statement form does not match the unit"},
    {error::device_form, "device opened in a form other than text"},
    {error::record_not_direct, "record number for a unit not connected for direct access"},
    {error::reopen_changes, "connected file opened again with another access or form"},
    {error::keep_scratch, "scratch file cannot be kept"},
    {error::name_with_scratch, "file name given for a scratch file"},
    {error::second_radix_mark, "more than one # in integer field"},
    {error::bad_radix, "radix outside 2 to 36 in integer field"},
    {error::bad_status, "unrecognised status value"},
    {error::bad_mode, "unrecognised mode value"},
    {error::bad_access, "unrecognised access value"},
    {error::bad_blank, "unrecognised blank value"},
    {error::bad_form, "unrecognised form value"},
    {error::bad_share, "unrecognised share value"},
    {error::bad_record_number, "record number zero or negative"},
    {error::bad_unit, "unit number out of range"},
    {error::bad_record_length, "record length out of range"},
    {error::delete_refused, "file deletion refused"},
    {error::bad_file_name, "invalid file name"},
    {error::already_connected, "file already connected to another unit"},
    {error::access_denied, "file access denied"},
    {error::file_exists, "file already exists"},
    {error::file_not_found, "file not found"},
    {error::too_many_open_files, "too many open files"},
    {error::too_many_units, "too many units connected"},
    {error::write_refused, "write refused by the system"},
    {error::disk_full, "disk full"},
    {error::read_failed, "read failure reported by the system"},
    {error::end_of_file, "end of file encountered"},
    {error::read_past_record, "read beyond end of record"},
    {error::text_in_read, "literal text in read layout"},
    {error::write_past_record, "write beyond end of record"},
};
}  // namespace

// Takes a plain int, and the row's 16-bit number is widened for the comparison. A number beyond 16
// bits therefore matches no row, where narrowing it first would turn 65537 into 1.
std::string_view message(int number) {
    for (const Text& t : texts)
        if (t.number == number) return t.text;
    // A number without a row gives an empty view whose data pointer is null, so a caller must go
    // by its size and not pass the pointer on as a C string.
    return {};
}

}  // namespace talix::io
