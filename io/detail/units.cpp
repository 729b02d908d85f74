#include "io/detail/units.hpp"

#include <algorithm>
#include <cstdint>

#include "io/detail/file_system_names.hpp"
#include "io/detail/line_ends.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::detail {

namespace {
Connection table[max_file_units];
Connection the_console_connection;
char buffers[max_file_units][stream_buffer_size];
static_assert(stream_buffer_size % bits_per_word == 0, "a window's line ends are read 64 bytes at a time");
// A word more than a full window's bytes need: the stream marks the byte
// after the last one read (stream.hpp).
constexpr std::int32_t window_words = line_end_words(stream_buffer_size + 1);
std::uint64_t line_ends[max_file_units][window_words];
std::uint64_t line_pairs[max_file_units][window_words];

// The unit of each slot in one small array, so that finding a unit, which
// every statement does, reads 80 bytes rather than the whole table.
constexpr std::int32_t no_unit = INT32_MIN;
struct Index {
    std::int32_t unit[max_file_units];
    int top = 0;  // the slots from here on are all free
    constexpr Index() : unit{} {
        for (std::int32_t& u : unit) u = no_unit;
    }
};
constinit Index in_use;

constexpr int console_units[] = {0, 5, 6};

int oldest = 0;

void forget_recent() { recent[0] = recent[1] = Recent{}; }

Connection* looked_up(const Unit& u) {
    if (!u.is_default)
        for (int i = 0; i < in_use.top; ++i)
            if (in_use.unit[i] == u.number) return &table[i];
    return is_console_unit(u) ? &console_connection() : nullptr;
}

}  // namespace

Connection& console_connection() {
    Connection& c = the_console_connection;
    if (!c.used) {
        c.used = true;
        c.target = Target::console;
        c.name.assign(console_name);
    }
    return c;
}

bool is_console_unit(const Unit& u) {
    return u.is_default ||
           std::find(std::begin(console_units), std::end(console_units), u.number) != std::end(console_units);
}

Recent recent[2];

Connection* connection_looked_up(const Unit& u) {
    Connection* c = looked_up(u);
    if (c) {
        const bool text_lines = c->target == Target::file && c->settings.access == Access::sequential &&
                                c->settings.form == FileForm::formatted;
        recent[oldest] = {unit_key(u), c, text_lines ? &c->stream : nullptr, c->target == Target::console};
        oldest ^= 1;
    }
    return c;
}

std::span<Connection> slots() { return {table, static_cast<std::size_t>(in_use.top)}; }

std::int16_t end_file_at_first_write(Connection& c) {
    if (c.wrote || c.target != Target::file) return 0;
    c.wrote = true;
    return platform::os.truncate(c.stream.fd, c.stream.position()) < 0 ? error::write_refused : 0;
}

std::span<char> buffer_of(const Connection& c) { return buffers[&c - table]; }

std::span<std::uint64_t> line_ends_of(const Connection& c) { return line_ends[&c - table]; }

std::span<std::uint64_t> line_pairs_of(const Connection& c) { return line_pairs[&c - table]; }

Connection* free_slot() {
    for (Connection& c : slots())
        if (!c.used) return &c;
    return in_use.top < max_file_units ? &table[in_use.top] : nullptr;
}

Connection* slot_named(std::string_view path) {
    for (Connection& c : slots())
        if (c.used && same_path(c.path.view(), path)) return &c;
    return nullptr;
}

namespace {

// What the system says of a file connected without asking: an open file is
// the same file for as long as it is open. One it cannot say is no other.
bool identify(Connection& c) {
    if (c.identified) return true;
    FileInfo info;
    if (platform::os.info(c.stream.fd, &info) < 0) return false;
    c.device_id = info.device;
    c.inode = info.inode;
    c.identified = true;
    return true;
}

}  // namespace

Connection* slot_of_file(std::uint64_t device_id, std::uint64_t inode) {
    for (Connection& c : slots())
        if (c.used && c.target == Target::file && identify(c) && c.device_id == device_id && c.inode == inode)
            return &c;
    return nullptr;
}

void occupy(Connection& c, std::int32_t unit) {
    forget_recent();
    c.used = true;
    c.unit = unit;
    std::ptrdiff_t slot = &c - table;
    in_use.unit[slot] = unit;
    in_use.top = std::max(in_use.top, static_cast<int>(slot) + 1);
}

void vacate(Connection& c) {
    forget_recent();
    static_cast<ConnectionState&>(c) = ConnectionState{};
    c.name.clear();
    c.path.clear();
    std::ptrdiff_t slot = &c - table;
    if (slot < 0 || slot >= max_file_units) return;
    in_use.unit[slot] = no_unit;
    while (in_use.top > 0 && in_use.unit[in_use.top - 1] == no_unit) --in_use.top;
}

void reset_units() {
    for (Connection& c : table) vacate(c);
    the_console_connection = Connection{};
}

}  // namespace talix::io::detail
