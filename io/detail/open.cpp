#include "io/detail/open.hpp"

#include <cstdio>

#include "io/detail/console_edge.hpp"
#include "io/detail/disconnect.hpp"
#include "io/detail/disk_names.hpp"
#include "io/detail/file_name_question.hpp"
#include "io/detail/file_system_names.hpp"
#include "io/detail/names.hpp"
#include "io/detail/platform.hpp"
#include "io/detail/settings.hpp"

namespace talix::io::detail {

using platform::os;

// In the layer's terms; an existing file counts as denied access to a
// program that did not ask for a new one.
std::int16_t open_error(int failure, OpenStatus status) {
    std::int16_t e = os.open_error(failure);
    return e == error::file_exists && status == OpenStatus::unknown ? error::access_denied : e;
}

namespace {

constexpr std::int32_t min_unit = -32767, max_unit = 32767;
constexpr std::int32_t block_unit = 512, max_blocksize = 32256;
constexpr int scratch_attempts = 16;

struct Request {
    // The name as the layer takes it: the given one where the caller keeps
    // it, else the one taken into `taken`.
    std::string_view name;
    Name taken{unfilled};
    Path path{unfilled};  // the disk file the name means, or the device's name, as the file system spells it
    Lookup lookup = Lookup::absent;
    // The open of the name as given, made to find the file: its descriptor,
    // or the failure that is the open's own (the file is there).
    int fd = -1;
    int failure = 0;
    bool named = true;
    OpenStatus status = OpenStatus::unknown;
    bool mode_given = false;
    Device device = Device::none;
    Settings settings;
};

// Without a mode: read-write, else read-only, else write-only.
int open_in_mode(const char* path, Request& r, platform::Create create) {
    if (r.mode_given) return os.open(path, rights_for(r.settings.mode), create);
    constexpr Mode order[] = {Mode::readwrite, Mode::read, Mode::write};
    int fd = -1;
    for (Mode m : order) {
        fd = os.open(path, rights_for(m), create);
        if (fd >= 0 || !os.open_refused(fd)) {
            if (fd >= 0) r.settings.mode = m;
            return fd;
        }
    }
    return fd;
}

void scratch_name(Name& name) {
    constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    os.random(bytes, sizeof bytes);
    char text[16];
    int n = std::snprintf(text, sizeof text, "ZZ");
    for (unsigned char b : bytes) text[n++] = digits[b % 36];
    std::snprintf(text + n, sizeof text - n, ".TMP");
    name.assign(text);
}

// A file that must or may exist is opened by the name as given first: the
// open itself says whether it is there. Only a name that leads to no file
// is looked for in its directory in other cases.
bool opened_as_given(Request& r, char* path, FoundPath& found) {
    if (r.status != OpenStatus::old && r.status != OpenStatus::unknown) return false;
    found = path_as_given(r.name, {path, max_path_length + 1});
    if (found.lookup != Lookup::found) return true;
    const int fd = open_in_mode(path, r, platform::Create::must_exist);
    if (fd < 0 && os.open_error(fd) == error::file_not_found) return false;
    if (fd >= 0)
        r.fd = fd;
    else
        r.failure = fd;
    return true;
}

// Where the name leads on disk. A name that means no single disk file is
// refused, with the reason for the report. A name the file system cannot
// spell is that of no file: an old one is not found, any other cannot be
// made. The path is made where the request keeps it.
std::int16_t find_on_disk(Request& r, Statement& st) {
    char* path = r.path.text;
    if (r.device != Device::none) {
        char letters[max_name_length];
        std::string_view name{letters, normalized(r.name, letters)};
        std::size_t n = system_spelling(name, {path, max_path_length});
        r.path.assign(n == no_name ? name : std::string_view{path, n});
        return 0;
    }
    FoundPath found;
    if (!opened_as_given(r, path, found))
        found = find_path(r.name, {path, max_path_length + 1}, {},
                          r.status == OpenStatus::new_file ? AsGiven::in_directory : AsGiven::absent);
    r.lookup = found.lookup;
    if (found.lookup == Lookup::unspellable && r.status == OpenStatus::old) return error::file_not_found;
    if (found.lookup != Lookup::found && found.lookup != Lookup::absent) {
        st.why = found.why;
        return error::bad_file_name;
    }
    r.path.length = static_cast<std::uint16_t>(found.length);
    return 0;
}

// The disk file as the status asks: created, or one that must exist. A file
// that exists in another case counts as existing, as it does where the
// package's files come from.
int open_disk_file(Request& r) {
    using platform::Create;
    if (r.status == OpenStatus::scratch) {
        // An unpredictable name, created exclusively: never someone else's file.
        int fd = -1;
        for (int i = 0; i < scratch_attempts; ++i) {
            scratch_name(r.taken);
            r.name = r.taken.view();
            FoundPath found = find_path(r.name, r.path.text, {}, AsGiven::in_directory);
            r.path.length = static_cast<std::uint16_t>(found.length);
            // A name taken in another case is taken too: creating the file
            // found fails as the system fails for a file that exists.
            fd = open_in_mode(r.path.text, r, Create::must_not_exist);
            if (fd >= 0 || os.open_error(fd) != error::file_exists) break;
        }
        return fd;
    }
    // A new file's name found in another case is the file found: creating
    // it fails as for any file that exists.
    Create create = r.status == OpenStatus::new_file ? Create::must_not_exist
                    : r.status == OpenStatus::old    ? Create::must_exist
                                                     : Create::either;
    return open_in_mode(r.path.text, r, create);
}

// The report of a file to be made that its directory holds already in
// another case names the entry met, which may have come in since the name
// was last looked for; empty when it is the name as given.
std::string_view exists_as(const Request& r) {
    static char text[64 + max_name_length];
    char given[max_name_length], spelt[max_path_length];
    const std::size_t n = system_spelling({given, normalized(r.name, given)}, spelt);
    if (n != no_name && std::string_view{spelt, n} == r.path.view()) return {};
    // In the user's letters, as the report's other names are.
    Name met;
    if (!code_page_spelling(r.path.view(), met)) met.assign(r.path.view());
    std::string_view m = message(error::file_exists);
    int length = std::snprintf(text, sizeof text, "%.*s: %.*s", static_cast<int>(m.size()), m.data(),
                               static_cast<int>(met.length), met.text);
    return {text, static_cast<std::size_t>(length)};
}

platform::SystemDevice system_device(Device d) {
    switch (d) {
        case Device::serial:
            return platform::SystemDevice::serial;
        case Device::printer:
            return platform::SystemDevice::printer;
        case Device::aux:
            return platform::SystemDevice::aux;
        case Device::none:
        case Device::console:
        case Device::error_output:
        case Device::null:
            break;
    }
    return platform::SystemDevice::null;
}

// `self` is the unit's own file connection, if it has one; `g` the name
// given, as the layer takes it, which the statement names already. A name
// taken from elsewhere is named from then on.
std::int16_t take_name(Unit u, const Connection* self, const OpenSpec& spec, std::string_view g, Request& r,
                       Statement& st) {
    if (!spec.file) {
        if (self) {
            r.taken = self->name;
            r.name = r.taken.view();
        } else {
            r.named = false;
            r.status = OpenStatus::scratch;
        }
        st.names(r.name);
        return 0;
    }
    if (g.size() > max_name_length) return error::bad_file_name;
    if (!g.empty()) {
        r.name = g;
        return 0;
    }
    if (std::int16_t e = file_name_for(u.number, r.taken)) return e;
    r.name = r.taken.view();
    st.names(r.name);
    return 0;
}

std::int16_t take_settings(const OpenSpec& spec, Request& r) {
    Settings& s = r.settings;
    if (std::int16_t e = match_keyword(spec.access, s.access)) return e;
    s.form = s.access == Access::direct ? FileForm::unformatted : FileForm::formatted;
    if (std::int16_t e = match_keyword(spec.form, s.form)) return e;
    if (r.named && r.status == OpenStatus::scratch) return error::name_with_scratch;
    s.scratch = r.status == OpenStatus::scratch;
    if (std::int16_t e = match_keyword(spec.mode, s.mode)) return e;
    r.mode_given = spec.mode.given;
    if (std::int16_t e = match_keyword(spec.share, s.share)) return e;
    if (std::int16_t e = match_keyword(spec.blank, s.blank)) return e;
    if (spec.recl) {
        if (*spec.recl < 1 || *spec.recl > max_record_length) return error::bad_record_length;
        s.recl = *spec.recl;
    } else if (s.access == Access::direct) {
        return error::bad_record_length;
    }
    if (spec.blocksize) {
        std::int32_t b = (std::max(*spec.blocksize, 1) + block_unit - 1) / block_unit * block_unit;
        s.blocksize = std::min(b, max_blocksize);
    }
    return 0;
}

// `c` is a free slot, as constructed.
void record_connection(Connection& c, Unit u, const Request& r, Target target, int fd,
                       const platform::FileInfo& info) {
    occupy(c, u.number);
    c.name.assign(r.name);
    c.path.assign(r.path.view());
    c.target = target;
    c.settings = r.settings;
    c.device_id = info.device;
    c.inode = info.inode;
    attach(c.stream, fd, target == Target::file, buffer_of(c));
    if (target == Target::file) {
        c.stream.ends = line_ends_of(c);
        c.stream.pairs = line_pairs_of(c);
    }
}

std::int16_t connect_device(Connection& slot, Unit u, Request& r) {
    const Settings& s = r.settings;
    bool text =
        s.access == Access::sequential && (s.form == FileForm::formatted || s.form == FileForm::binary);
    if (!text) return error::device_form;
    platform::FileInfo none;
    if (r.device == Device::console) {
        record_connection(slot, u, r, Target::console, -1, none);
        return 0;
    }
    int fd = platform::standard_error;
    if (r.device != Device::error_output) {
        fd = open_in_mode(os.device_path(system_device(r.device)), r, platform::Create::must_exist);
        if (fd < 0) return open_error(fd, OpenStatus::old);
    }
    record_connection(slot, u, r, Target::device, fd, none);
    // "ERR" is standard error, converted as the console's edge says; a
    // device the system opened for the unit never is.
    slot.stream.converted = r.device == Device::error_output && standard_stream_converted(fd);
    return 0;
}

// Whether the system must be asked what the open file is: a file opened
// only to read may be a directory (an open for writing never is), and a
// file may be one that another unit has under another name (a link, a
// path). A file opened alone, for writing, is asked about only when a later
// open needs to know (slot_of_file).
bool needs_identity(const Request& r) {
    if (r.settings.mode == Mode::read) return true;
    bool others = false;
    for_each_connection([&](const Connection& c) { others = others || c.target == Target::file; });
    return others;
}

std::int16_t connect_file(Connection& slot, Unit u, Request& r) {
    int fd = r.fd;
    r.fd = -1;
    if (fd < 0) fd = r.failure ? r.failure : open_disk_file(r);
    if (fd < 0) return open_error(fd, r.status);
    platform::FileInfo info;
    const bool identified = needs_identity(r);
    if (identified) {
        if (os.info(fd, &info) < 0 || info.directory) {
            os.close(fd);
            return error::access_denied;
        }
        // The same file under another name is still the same file.
        if (slot_of_file(info.device, info.inode)) {
            os.close(fd);
            return error::already_connected;
        }
    }
    record_connection(slot, u, r, Target::file, fd, info);
    slot.identified = identified;
    return 0;
}

std::int16_t open_request(Unit u, const OpenSpec& spec, Statement& st, Request& r) {
    const std::string_view given = spec.file ? given_name(*spec.file) : std::string_view{};
    if (spec.file) st.names_kept(given);
    if (u.is_default || u.number < min_unit || u.number > max_unit) return error::bad_unit;
    // The status is needed before the other settings: a name given for a
    // scratch file is refused.
    Connection* self = connection_of(u);
    if (self == &console_connection()) self = nullptr;
    if (std::int16_t e = match_keyword(spec.status, r.status)) return e;
    if (std::int16_t e = take_name(u, self, spec, given, r, st)) return e;
    if (std::int16_t e = take_settings(spec, r)) return e;
    r.device = r.named ? device_named(r.name) : Device::none;
    if (r.named)
        if (std::int16_t e = find_on_disk(r, st)) return e;

    Connection* other = r.named ? slot_named(r.path.view()) : nullptr;
    if (other && other != self && r.device != Device::null) return error::already_connected;
    if (self && r.named && same_path(self->path.view(), r.path.view())) {
        Settings& kept = self->settings;
        if ((spec.access.given && kept.access != r.settings.access) ||
            (spec.form.given && kept.form != r.settings.form))
            return error::reopen_changes;
        kept.blank = r.settings.blank;
        return 0;
    }
    if (self) close_connection(*self, CloseStatus::keep, false);

    Connection* slot = free_slot();
    if (!slot) return error::too_many_units;
    std::int16_t e = r.device != Device::none ? connect_device(*slot, u, r) : connect_file(*slot, u, r);
    if (e == error::file_exists) st.why = exists_as(r);
    return e;
}

}  // namespace

std::int16_t open_unit(Unit u, const OpenSpec& spec, Statement& st) {
    Request r;
    std::int16_t e = open_request(u, spec, st, r);
    // The file found by its name, when the open ended before it was connected.
    if (r.fd >= 0) os.close(r.fd);
    return e;
}

std::int16_t open_implicitly(Unit u, bool formatted, bool for_write, Statement& st) {
    OpenSpec spec;
    spec.file = std::string_view{};
    spec.form = formatted ? FileForm::formatted : FileForm::unformatted;
    spec.status = for_write ? OpenStatus::unknown : OpenStatus::old;
    return open_unit(u, spec, st);
}

std::int16_t open(Unit u, Handling h, const OpenSpec& spec) {
    Statement st(Verb::open, h);
    return conclude(st, open_unit(u, spec, st));
}

}  // namespace talix::io::detail
