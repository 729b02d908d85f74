// The layer's questions about names and files, as a program asks them.
#include "io/detail/disk_names.hpp"
#include "io/detail/names.hpp"
#include "io/detail/units.hpp"
#include <talix/io/io.hpp>

namespace talix::io {

using namespace detail;

// Several files that differ only in case exist, whichever of them is meant.
bool exists(std::string_view file) {
    std::string_view name = given_name(file);
    // Checked before the lookup, so a blank or overlong name is answered without going to the
    // disk.
    if (name.empty() || name.size() > max_name_length) return false;
    if (device_named(name) != Device::none) return true;
    Path path;
    FoundPath r = find_path(name, path.text);
    // A path absent from the disk still counts when a slot holds that name; the lookup's length is
    // used for it even though no file was found.
    return r.lookup == Lookup::found || r.lookup == Lookup::ambiguous ||
           (r.lookup == Lookup::absent && slot_named({path.text, r.length}));
}

std::string_view file_name(std::string_view given) { return given_name(given); }

bool same_file_name(std::string_view a, std::string_view b) {
    a = given_name(a);
    b = given_name(b);
    // Names too long for the buffers below are compared without being normalized.
    if (a.size() > max_name_length || b.size() > max_name_length) return same_name(a, b);
    char x[max_name_length], y[max_name_length];
    return same_name({x, normalized(a, x)}, {y, normalized(b, y)});
}

bool is_device_name(std::string_view name) { return device_named(given_name(name)) != Device::none; }

// The path in the result is a view of the caller's buffer, so it holds only while that buffer is
// alive and unchanged.
FileOnDisk find_file(std::string_view name, std::span<char> into, std::string_view directory) {
    FoundPath r = find_path(given_name(name), into, directory);
    return {r.lookup, {into.data(), r.length}, r.why};
}

// Differs from the search above in taking the path in the system's spelling, with no directory
// given.
FileOnDisk find_system_file(std::string_view path, std::span<char> into) {
    FoundPath r = find_path(given_name(path), into, {}, AsGiven::ask, Spelling::system);
    return {r.lookup, {into.data(), r.length}, r.why};
}

}  // namespace talix::io
