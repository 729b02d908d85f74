#include "io/detail/close.hpp"

#include "io/detail/console.hpp"
#include "io/detail/disk_names.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/settings.hpp"
#include "io/detail/statement.hpp"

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
        if (c.target == Target::file && status == CloseStatus::remove) {
            int r = os.remove(c.path.text);
            if (r < 0 && os.remove_refused(r)) e = error::delete_refused;
        }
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

std::int16_t close(Unit u, Handling h, const CloseSpec& spec) {
    Statement st(Verb::close, h);
    Connection* c = connection_of(u);
    if (!c) return conclude(st, 0);
    st.names(c->name.view());
    CloseStatus status = CloseStatus::keep;
    if (std::int16_t e = match_keyword(spec.status, status)) return conclude(st, e);
    if (c == &console_connection()) {
        end_output_line();
        return conclude(st, 0);
    }
    // A file deleted by a name that others share in another case would leave
    // the name to one of them, and a file made anew under it could not be
    // made: the delete is refused and removes nothing. A scratch file is the
    // layer's own and goes as it came.
    if (status == CloseStatus::remove && c->target == Target::file && !c->settings.scratch) {
        st.why = shared_name(c->name.view(), c->path.view());
        if (!st.why.empty()) return conclude(st, error::bad_file_name);
    }
    return conclude(st, close_connection(*c, status, spec.status.given));
}

}  // namespace talix::io::detail
