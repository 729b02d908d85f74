// The close statement, and a delete refused when others share the name.
#include "io/detail/console.hpp"
#include "io/detail/disconnect.hpp"
#include "io/detail/disk_names.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/settings.hpp"
#include "io/detail/statement.hpp"

namespace talix::io::detail {

using platform::os;

namespace {

// The unit's file opened again after a refused delete, as it was: the same
// file in the same mode. A file that is not the one the unit had (another
// process replaced it meanwhile), or that cannot be told, is not taken:
// the unit is then disconnected, its file left as it is.
bool reconnected(Connection& c, const platform::FileInfo* had) {
    if (!had) return false;
    int fd = os.open(c.path.text, rights_for(c.settings.mode), platform::Create::must_exist);
    if (fd < 0) return false;
    platform::FileInfo now;
    if (os.info(fd, &now) < 0 || now.device != had->device || now.inode != had->inode) {
        os.close(fd);
        return false;
    }
    c.stream.fd = fd;
    return true;
}

// A file deleted by a name that others share in another case would leave
// the name to one of them, and a file made anew under it could not be made:
// the delete is refused and removes nothing, and so it is when the file's
// directory cannot be read to tell. The unit's own descriptor is closed
// first, so that the directory read needs no descriptor that the file made
// next will not have; the read is the last step before the file is removed,
// so that another process has the least time to make such a name between
// them.
std::int16_t delete_named_file(Connection& c, Statement& st) {
    platform::FileInfo had;
    const bool known = os.info(c.stream.fd, &had) >= 0;
    os.close(c.stream.fd);
    st.why = shared_name(c.name.view(), c.path.view());
    if (st.why.empty()) {
        std::int16_t e = remove_file(c.path.text);
        vacate(c);
        return e;
    }
    if (!reconnected(c, known ? &had : nullptr)) vacate(c);
    return error::bad_file_name;
}

}  // namespace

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
    // A scratch file is the layer's own and goes as it came.
    if (status == CloseStatus::remove && c->target == Target::file && !c->settings.scratch)
        return conclude(st, delete_named_file(*c, st));
    return conclude(st, close_connection(*c, status, spec.status.given));
}

}  // namespace talix::io::detail
