#include "io/detail/textfile.hpp"

#include "io/detail/console.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

namespace {

// A sequential file ends where it is first written: what stood after the
// records read so far is gone.
std::int16_t end_file_here(Connection& c) {
    if (c.wrote) return 0;
    c.wrote = true;
    return platform::os.truncate(c.stream.fd, c.stream.position()) < 0 ? error::write_refused : 0;
}

}  // namespace

std::int16_t write_line(Connection& c, std::string_view record) {
    if (std::int16_t e = end_file_here(c)) return e;
    if (std::int16_t e = put(c.stream, record.data(), static_cast<std::int64_t>(record.size()))) return e;
    return put(c.stream, line_end.data(), 2);
}

std::int16_t read_text_line(Connection& c, std::span<char> into, std::int32_t& length) {
    Line line;
    length = 0;
    if (std::int16_t e = read_line(c.stream, into, line)) return e;
    if (!line.any) return error::end_of_file;
    std::int32_t kept = line.kept;
    if (at_input_end(line)) {
        if (line.data_end == 0) return error::end_of_file;
        kept = static_cast<std::int32_t>(std::min<std::int64_t>(kept, line.data_end));
    }
    length = kept;
    return 0;
}

}  // namespace talix::io::detail
