// Disconnecting units: a device's open line ended, the buffer written, the
// descriptor closed and, for a file closed with delete, the file removed.
#include "io/detail/disconnect.hpp"

#include "io/detail/console.hpp"
#include "io/detail/platform.hpp"

namespace talix::io::detail {

using platform::os;

namespace {

std::int16_t end_device_line(Connection& c) {
    std::int16_t e = 0;
    if (c.carriage.line_open) e = put(c.stream, line_end.data(), 2);
    c.carriage.line_open = false;
    return e;
}

}  // namespace

std::int16_t remove_file(const char* path) {
    int r = os.remove(path);
    return r < 0 && os.remove_refused(r) ? error::delete_refused : 0;
}

std::int16_t close_connection(Connection& c, CloseStatus status, bool status_given) {
    bool scratch = c.settings.scratch;
    if (!status_given) status = scratch ? CloseStatus::remove : CloseStatus::keep;
    if (status == CloseStatus::keep && scratch) return error::keep_scratch;

    std::int16_t e = 0;
    if (c.target == Target::console) {
        end_output_line();
    } else {
        if (c.target == Target::device) e = end_device_line(c);
        if (status == CloseStatus::keep || c.target == Target::device) {
            std::int16_t f = flush(c.stream);
            if (!e) e = f;
        }
        // The error output device writes to the process's standard error; every
        // other descriptor is the connection's own, whatever its number.
        if (c.target == Target::file || c.stream.fd != platform::standard_error) os.close(c.stream.fd);
        if (c.target == Target::file && status == CloseStatus::remove) e = remove_file(c.path.text);
    }
    vacate(c);
    return e;
}

std::int16_t close_all_units(Name& failed) {
    std::int16_t first = 0;
    for_each_connection([&](Connection& c) {
        Name name = c.name;
        std::int16_t e = close_connection(c, CloseStatus::keep, false);
        if (e && !first) {
            first = e;
            failed = name;
        }
    });
    return first;
}

}  // namespace talix::io::detail
