// The unit table: which unit is connected to which file or device, with the
// settings it was opened with. Units 0, 5, 6 and the default unit are the
// console unless a program opens them on a file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/names.hpp"
#include "io/detail/settings.hpp"
#include "io/detail/stream.hpp"
#include <talix/io/io.hpp>

namespace talix::io::detail {

inline constexpr int max_file_units = 20;
using io::max_record_length;
inline constexpr std::int32_t stream_buffer_size = 32768;
inline constexpr std::string_view console_name = "CON";

enum class Target : std::uint8_t {
    console,  // the console itself, as the default unit
    device,   // a device written and read like the console
    file,     // a disk file
};

// A record number inside the layer: wide enough for the one after the last
// that a statement can give.
using RecordNumber = std::int64_t;

// What a connection holds beside its names.
struct ConnectionState {
    bool used = false;
    std::int32_t unit = 0;
    Target target = Target::file;
    Settings settings;
    RecordNumber next_record = 1;  // direct access: the record a statement without a number works on
    std::uint64_t device_id = 0, inode = 0;
    bool identified = false;      // device_id and inode are known (slot_of_file asks when they are not)
    bool wrote = false;           // a sequential write has ended the file here
    std::int64_t last_read = -1;  // direct access: offset of the last record read
    Carriage carriage;            // devices only
    Stream stream;
};

struct Connection : ConnectionState {
    Name name;  // as the program gave it, for reports
    Path path;  // the file on disk that the name means, as the file system spells it
};

// The console as a connection: what units 0, 5, 6 and the default unit are.
Connection& console_connection();

// The two units found last and their connections: a program works on one
// or two units for many statements in a row (reads a file and writes the
// console, searches a catalogue). Forgotten whenever a connection changes.
// Each kept as one number, so that a statement on a unit the program
// states as a constant finds it by one comparison.
constexpr std::uint64_t unit_key(const Unit& u) {
    return std::uint64_t{static_cast<std::uint32_t>(u.number)} | std::uint64_t{u.is_default} << 32;
}
inline constexpr std::uint64_t no_unit_key = ~std::uint64_t{0};  // the key of no unit
struct Recent {
    std::uint64_t key = no_unit_key;
    Connection* c = nullptr;
    // Settled when the unit became recent: the stream of a sequential
    // formatted disk file, whose lines a statement may take from its buffer;
    // nullptr for any other connection.
    Stream* text_lines = nullptr;
    bool console = false;  // the console itself
};
extern Recent recent[2];

// A recent unit's entry; nullptr when the unit is not among them.
[[gnu::always_inline]] inline const Recent* recent_entry(const Unit& u) {
    const std::uint64_t key = unit_key(u);
    if (recent[0].key == key) return &recent[0];
    if (recent[1].key == key) return &recent[1];
    return nullptr;
}

// The connection of a recent unit; nullptr when the unit is not among them.
[[gnu::always_inline]] inline Connection* recent_connection(const Unit& u) {
    const Recent* r = recent_entry(u);
    return r ? r->c : nullptr;
}

// The connection of a unit: a file slot, the console, or nullptr when the
// unit is not connected. Every statement asks: a recent unit is found
// without a call.
Connection* connection_looked_up(const Unit&);
inline Connection* connection_of(const Unit& u) {
    Connection* c = recent_connection(u);
    return c ? c : connection_looked_up(u);
}
bool is_console_unit(const Unit&);

// A free slot holds a connection as constructed: vacate leaves it so, but
// for the bytes of its name and path after their ends, which are never read.
Connection* free_slot();
// A slot taken by a unit, and given back.
void occupy(Connection&, std::int32_t unit);
void vacate(Connection&);
std::span<char> buffer_of(const Connection&);               // the slot's fixed stream buffer
std::span<std::uint64_t> line_ends_of(const Connection&);   // and the room for its line ends
std::span<std::uint64_t> line_pairs_of(const Connection&);  // and for the pairs looked for in its lines
Connection* slot_named(std::string_view path);              // compared in any case
Connection* slot_of_file(std::uint64_t device_id, std::uint64_t inode);

// The slots up to the last one in use: those after it are all free.
std::span<Connection> slots();

// A sequential file ends where it is first written: what stood after the
// records read so far is gone. Devices and the console are not cut.
std::int16_t end_file_at_first_write(Connection&);

void reset_units();  // tests

// Every slot in use, for the end of the program.
template <class F>
void for_each_connection(F f) {
    for (Connection& c : slots())
        if (c.used) f(c);
}

}  // namespace talix::io::detail
