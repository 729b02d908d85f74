/*
 * Turns option words into enum values, and a mode into the rights asked of the platform. The type
 * of the output variable picks the `match_text` overload, which pairs that type's word table with
 * an error code and leaves the search to one shared template. The tables are constant and no state
 * is kept, so calls may come in any order.
 */
#include "io/detail/settings.hpp"

#include <string_view>

#include "io/detail/names.hpp"
#include <talix/io/chars.hpp>
#include <talix/io/errors.hpp>

namespace talix::io::detail {

namespace {

template <class E>
struct Word {
    std::string_view text;
    E value;
};

// Stops at the first row that matches, sets `out` and returns 0. Otherwise `out` keeps the value
// it had and `unknown` is returned. E is deduced from both `out` and the table, so a table for
// another enum does not compile; N follows the rows.
template <class E, std::size_t N>
std::int16_t match(std::string_view text, E& out, const Word<E> (&words)[N], std::int16_t unknown) {
    std::string_view t = trimmed(text);
    for (const Word<E>& w : words)
        if (same_name(t, w.text)) {
            out = w.value;
            return 0;
        }
    return unknown;
}

constexpr Word<Access> access_words[] = {{"SEQUENTIAL", Access::sequential}, {"DIRECT", Access::direct}};
constexpr Word<FileForm> form_words[] = {
    {"FORMATTED", FileForm::formatted}, {"UNFORMATTED", FileForm::unformatted}, {"BINARY", FileForm::binary}};
constexpr Word<OpenStatus> status_words[] = {{"NEW", OpenStatus::new_file},
                                             {"OLD", OpenStatus::old},
                                             {"SCRATCH", OpenStatus::scratch},
                                             {"UNKNOWN", OpenStatus::unknown}};
constexpr Word<Mode> mode_words[] = {
    {"READ", Mode::read}, {"WRITE", Mode::write}, {"READWRITE", Mode::readwrite}};
constexpr Word<Share> share_words[] = {{"COMPAT", Share::compat},
                                       {"DENYNONE", Share::denynone},
                                       {"DENYRD", Share::denyrd},
                                       {"DENYRW", Share::denyrw},
                                       {"DENYWR", Share::denywr}};
constexpr Word<Blank> blank_words[] = {{"NULL", Blank::null}, {"ZERO", Blank::zero}};
constexpr Word<CloseStatus> close_words[] = {{"KEEP", CloseStatus::keep}, {"DELETE", CloseStatus::remove}};

}  // namespace

std::int16_t match_text(std::string_view text, Access& out) {
    return match(text, out, access_words, error::bad_access);
}
std::int16_t match_text(std::string_view text, FileForm& out) {
    return match(text, out, form_words, error::bad_form);
}
std::int16_t match_text(std::string_view text, OpenStatus& out) {
    return match(text, out, status_words, error::bad_status);
}
std::int16_t match_text(std::string_view text, Mode& out) {
    return match(text, out, mode_words, error::bad_mode);
}
std::int16_t match_text(std::string_view text, Share& out) {
    return match(text, out, share_words, error::bad_share);
}
std::int16_t match_text(std::string_view text, Blank& out) {
    return match(text, out, blank_words, error::bad_blank);
}
// Shares its error code with the open status but not its words: SCRATCH has no row in
// `close_words`, so here it gives `bad_status`.
std::int16_t match_text(std::string_view text, CloseStatus& out) {
    return match(text, out, close_words, error::bad_status);
}

platform::Rights rights_for(Mode m) {
    switch (m) {
        case Mode::read:
            return platform::Rights::read;
        case Mode::write:
            return platform::Rights::write;
        case Mode::readwrite:
            break;
    }
    // Reached by `readwrite`; with no default label above, a compiler can warn about a new mode
    // that has no case.
    return platform::Rights::read_write;
}

}  // namespace talix::io::detail
