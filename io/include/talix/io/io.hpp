// The record and console I/O layer: what a program of the package includes.
//
// A program states each I/O statement as: a unit (with a record number for a
// direct-access unit), optionally how it handles failure, the form of the
// transfer (a layout, free_form or unformatted), and the values:
//
//   #include <talix/io/io.hpp>
//   namespace io = talix::io;
//
//   io::write(io::console_out, question, prompt);
//   if (io::read(io::console_in, io::end_branch, answer_line, answer).at_end()) ...
//   io::read(io::record(catalogue, n), io::unformatted, io::bytes_into(&entry, 40));
//   io::open(save, io::status(ierr), {.file = name, .access = io::Access::direct, .recl = 200});
//   n = io::find(io::records(catalogue, 2, last), {0, key}, entry);  // the first record holding key
//
// What a statement returns, by how it handles failure:
//
//   handling             write  read     open     close  rewind  on a failure it does not handle
//   (none)               void   void     void     void   void    the I/O error termination
//   io::status(var)      void   void     void     void   -       none: var = 0, the number, or -1 at end
//   io::end_branch       -      Outcome  -        -      -       the termination, but for end of file
//   io::error_branch     Outcome Outcome Outcome  -      -       none: every failure comes back
//
// The I/O error termination writes a report on standard error
// ("run-time error F6416: OPEN(name)" and a message line) and ends the
// program with exit status 1. An Outcome is [[nodiscard]]: code 0 done, -1
// end of file (at_end()), else the error number (errors.hpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include <talix/io/chars.hpp>
#include <talix/io/errors.hpp>
#include <talix/io/language.hpp>
#include <talix/io/layout.hpp>
#include <talix/io/open_settings.hpp>
#include <talix/io/values.hpp>

namespace talix::io {

// ---- units ----------------------------------------------------------------

struct Unit {
    std::int32_t number;
    bool is_default = false;  // the default unit, distinct from every number
    friend constexpr bool operator==(Unit, Unit) = default;
};

inline constexpr Unit default_unit{0, true};
inline constexpr Unit console_in{5};
inline constexpr Unit console_out{6};

// A unit together with a record number: the REC= of a direct-access statement.
struct Place {
    Unit unit;
    std::optional<std::int32_t> rec{};
    constexpr Place(Unit u) : unit(u) {}
    constexpr Place(Unit u, std::int32_t r) : unit(u), rec(r) {}
};
constexpr Place record(Unit u, std::int32_t rec) { return {u, rec}; }

// Records first..last of a direct-access unit, for a search.
struct Records {
    Unit unit;
    std::int32_t first, last;
};
constexpr Records records(Unit u, std::int32_t first, std::int32_t last) { return {u, first, last}; }

// What the record searched for holds: `bytes` from byte `at` (from 0).
struct Key {
    std::int32_t at;
    std::string_view bytes;
};

// ---- failure handling -----------------------------------------------------

struct StatusVar {
    std::int16_t* var;
};
constexpr StatusVar status(std::int16_t& var) { return {&var}; }

struct EndBranch {};
struct ErrorBranch {};
inline constexpr EndBranch end_branch{};
inline constexpr ErrorBranch error_branch{};

// What a statement with a branch returns: 0 done, -1 end of file, else the
// error number.
struct [[nodiscard]] Outcome {
    std::int16_t code = 0;
    constexpr bool at_end() const { return code == end_of_file_status; }
    constexpr bool failed() const { return code != 0; }
};

// ---- the form of a transfer -----------------------------------------------

struct FreeForm {};
struct Unformatted {};
inline constexpr FreeForm free_form{};
inline constexpr Unformatted unformatted{};

// Apart from Form, whose scope would have its names hide the two above.
namespace detail {
enum class FormKind : std::uint8_t { layout, free_form, unformatted };
}

struct Form {
    using Kind = detail::FormKind;
    Kind kind;
    Layout items{};
    constexpr Form(Layout l) : kind(Kind::layout), items(l) {}
    template <std::size_t N>
    constexpr Form(const Items<N>& l) : kind(Kind::layout), items(view(l)) {}
    constexpr Form(FreeForm) : kind(Kind::free_form) {}
    constexpr Form(Unformatted) : kind(Kind::unformatted) {}
};

// ---- the statements -------------------------------------------------------

namespace detail {
struct Handling {
    enum class Kind : std::uint8_t { none, status, end_branch, error_branch } kind = Kind::none;
    std::int16_t* var = nullptr;
};
std::int16_t write(const Place&, Handling, const Form&, std::initializer_list<Out>);
std::int16_t read(const Place&, Handling, const Form&, std::initializer_list<In>);
std::int16_t open(Unit, Handling, const OpenSpec&);
std::int16_t close(Unit, Handling, const CloseSpec&);
std::int16_t rewind(Unit, Handling);
std::int32_t find(const Records&, Handling, const Key&, std::span<char> into);
PairColumns read_with_pairs(const Place&, const Form&, std::span<char> into, Pairs look);
constexpr Handling by(StatusVar s) { return {Handling::Kind::status, s.var}; }
constexpr Handling by(EndBranch) { return {Handling::Kind::end_branch}; }
constexpr Handling by(ErrorBranch) { return {Handling::Kind::error_branch}; }

// A value of another type is refused with one sentence rather than with
// every constructor of Out or In that does not fit.
template <class V>
Out out(const V& v) {
    constexpr bool takes = std::is_constructible_v<Out, const V&>;
    static_assert(takes,
                  "io::write takes std::int16_t, std::int32_t, text (const char*, std::string_view, "
                  "io::Chars<N>) or io::bytes_of(...)");
    if constexpr (takes)
        return Out(v);
    else
        return Out(std::int16_t{});
}
template <class V>
In in(V& v) {
    constexpr bool takes = std::is_constructible_v<In, V&>;
    static_assert(takes,
                  "io::read fills std::int16_t, std::int32_t or io::Chars<N> variables, or "
                  "io::bytes_into(...)");
    if constexpr (takes)
        return In(v);
    else
        return bytes_into(nullptr, 0);
}
}  // namespace detail

template <class... V>
void write(Place p, Form f, const V&... v) {
    detail::write(p, {}, f, {detail::out(v)...});
}
template <class... V>
void write(Place p, StatusVar s, Form f, const V&... v) {
    detail::write(p, detail::by(s), f, {detail::out(v)...});
}
template <class... V>
Outcome write(Place p, ErrorBranch b, Form f, const V&... v) {
    return {detail::write(p, detail::by(b), f, {detail::out(v)...})};
}

template <class... V>
void read(Place p, Form f, V&&... v) {
    detail::read(p, {}, f, {detail::in(v)...});
}
template <class... V>
void read(Place p, StatusVar s, Form f, V&&... v) {
    detail::read(p, detail::by(s), f, {detail::in(v)...});
}
template <class... V>
Outcome read(Place p, EndBranch b, Form f, V&&... v) {
    return {detail::read(p, detail::by(b), f, {detail::in(v)...})};
}
template <class... V>
Outcome read(Place p, ErrorBranch b, Form f, V&&... v) {
    return {detail::read(p, detail::by(b), f, {detail::in(v)...})};
}

// A read of one character variable that also gives where the pairs `look`
// first begin in it once it is read: what find_pairs(into, look) gives
// (chars.hpp). From a line that a text file's buffer holds whole, they are
// found in the scan that finds the window's line ends, not by a search of
// the variable. A failure ends the program, as for read(p, f, into).
//
//   const io::PairColumns at = io::read_with_pairs(pages, line_layout, line, {' ', '?', '.'});
template <std::size_t N>
PairColumns read_with_pairs(Place p, Form f, Chars<N>& into, Pairs look) {
    return detail::read_with_pairs(p, f, into.span(), look);
}

inline void open(Unit u, const OpenSpec& s) { detail::open(u, {}, s); }
inline void open(Unit u, StatusVar v, const OpenSpec& s) { detail::open(u, detail::by(v), s); }
inline Outcome open(Unit u, ErrorBranch b, const OpenSpec& s) { return {detail::open(u, detail::by(b), s)}; }

inline void close(Unit u, const CloseSpec& s = {}) { detail::close(u, {}, s); }
inline void close(Unit u, StatusVar v, const CloseSpec& s = {}) { detail::close(u, detail::by(v), s); }

inline void rewind(Unit u) { detail::rewind(u, {}); }

// ---- the search of a direct-access file -----------------------------------

// Reads the records in turn exactly as one unformatted read of into.size()
// bytes from each would (the same reads of the file, the same failure at
// the same record, reported as a read), up to the first that holds the key,
// and copies that one into `into`. The number of the record found, 0 when
// none holds the key (`into` is then as it was). No records (first > last):
// nothing is read.
inline std::int32_t find(const Records& r, const Key& k, std::span<char> into) {
    return detail::find(r, {}, k, into);
}
inline std::int32_t find(const Records& r, StatusVar v, const Key& k, std::span<char> into) {
    return detail::find(r, detail::by(v), k, into);
}

// ---- file names and the files they mean -----------------------------------

// Whether a file of this name exists: connected to a unit, on disk, or a
// device name. Never opens, creates or changes anything.
bool exists(std::string_view file);

// File names as the layer takes them: up to the first NUL, without the
// blanks at both ends; two names of one file compare equal in any case (the
// letters of the code page that names are in, or the ASCII letters), with
// "\" and "/" alike; a device name ("CON", "NUL",
// "PRN.TXT", "DATA\NUL", ...) never names a disk file.
std::string_view file_name(std::string_view given);
bool same_file_name(std::string_view a, std::string_view b);
bool is_device_name(std::string_view name);

// The file on disk that a name means, as every open, inquire and delete of
// the layer finds it: "\" separates directories as "/" does; the blanks at
// both ends of each part are not part of it; a name that exists as given is
// that file, else each part is the entry of its directory spelt so or, when
// there is none, the one entry equal to it in any case. A name is in the
// code page's bytes, as a program holds it (TALIX_CODEPAGE, code_page.hpp);
// the path found is the file system's spelling of it.
//
//   char path[400];
//   io::FileOnDisk f = io::find_file("DATA\\   ABC.DAT", path);  // "data/abc.dat" on disk
enum class Lookup : std::uint8_t {
    found,      // the file exists: `path` is its name on disk
    absent,     // no file of the name in any case: `path` is the name a new file gets
    ambiguous,  // several entries equal the name in any case, none exactly: refused
    refused,    // a name this system cannot map, such as a drive letter ("C:X.DAT")
    // A letter that the code page or the file system's set lacks: no file has
    // the name, and none can be made under it.
    unspellable,
};
struct FileOnDisk {
    Lookup lookup;
    std::string_view path;  // in `into`, ended by a NUL
    std::string_view why;   // ambiguous and refused: the reason, as the layer reports it
};
// `directory` (none: the current one), as the file system spells it, is put
// before a name that does not begin with a separator; `into` must hold the
// directory, four bytes for each of the name's and two more.
FileOnDisk find_file(std::string_view name, std::span<char> into, std::string_view directory = {});
// The same for a path that the file system's set spells already (a path
// given on the command line): its parts are compared in any case in the
// code page's letters where it holds them, and taken as they stand where not.
FileOnDisk find_system_file(std::string_view path, std::span<char> into);

// The longest record a file may have, in bytes.
inline constexpr std::int32_t max_record_length = 65530;

// ---- the program ----------------------------------------------------------

// What a program answers when its one argument is --help or --version:
//
//   Usage: NAME [--help | --version]        NAME (TALIX) 1.0
//   SUMMARY
//   <a line on TALIX_CODEPAGE>
//   Manual: MANUAL
//
// on standard output, and it ends with status 0 before any file is read or
// written; a failed write is reported as lost console output is (status 1).
struct About {
    std::string_view name;     // as installed: "talix-restore"
    std::string_view summary;  // what the program does, the files it reads and writes; lines ended by \n
    std::string_view manual;   // where the manual is: "man talix-restore"
    // A program run from its build tree, its page not installed yet, names
    // the page as built there: when `installed_page` (the page's file once
    // installed) is not there, the manual is `built_manual`.
    std::string_view installed_page = {};
    std::string_view built_manual = {};
};

// Called first in main: keeps the command line (for blank file names),
// takes the code page setting TALIX_CODEPAGE (code_page.hpp; a value the
// system cannot convert ends the program with status 1) and looks at the
// console; with `about`, answers a lone --help or --version first instead.
// Returning from main is the normal end.
void begin(int argc, char** argv, const About& about = {});

// The message that a stop without a stop text writes.
void set_default_stop_message(std::string_view text);

[[noreturn]] void stop();
[[noreturn]] void stop(std::string_view text);

}  // namespace talix::io
