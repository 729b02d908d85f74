/*
 * Writes a record's bytes and then the line end, and reads a line back as a count of characters
 * kept.
 */
#include "io/detail/textfile.hpp"

#include <talix/io/errors.hpp>

namespace talix::io::detail {

std::int16_t write_line(Connection& c, std::string_view record) {
    // Truncates at the stream's current position, so it must come before the record's bytes.
    if (std::int16_t e = end_file_at_first_write(c)) return e;
    if (std::int16_t e = put(c.stream, record.data(), static_cast<std::int64_t>(record.size()))) return e;
    return put(c.stream, line_end.data(), static_cast<std::int64_t>(line_end.size()));
}

std::int16_t read_text_line(Connection& c, std::span<char> into, std::int32_t& length) {
    Line line;
    length = 0;
    if (std::int16_t e = read_line(c.stream, into, line)) return e;
    if (!line.any) return error::end_of_file;
    std::int32_t kept = line.kept;
    if (at_input_end(line)) {
        if (line.data_end == 0) return error::end_of_file;
        // With 5 characters kept and data_end 3, length becomes 3; a data_end past kept changes
        // nothing.
        kept = static_cast<std::int32_t>(std::min<std::int64_t>(kept, line.data_end));
    }
    length = kept;
    return 0;
}

}  // namespace talix::io::detail
