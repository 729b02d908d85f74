// The settings of an open or close as values: a fixed choice taken as it
// is, run-time text matched against the words of its keyword; and the
// settings a connection keeps, as the open took them.
#pragma once

#include <cstdint>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/platform.hpp"
#include <talix/io/open_settings.hpp>

namespace talix::io::detail {

// The CR LF behind each formatted direct-access record on the file.
inline constexpr std::int32_t formatted_record_end = 2;

struct Settings {
    Access access = Access::sequential;
    FileForm form = FileForm::formatted;
    Mode mode = Mode::readwrite;
    Share share = Share::compat;
    Blank blank = Blank::null;
    std::int32_t recl = 0;  // the record length the program gave (direct access)
    std::int32_t blocksize = 1024;
    bool scratch = false;  // the file is deleted when the unit is closed

    bool formatted_direct() const { return access == Access::direct && form == FileForm::formatted; }
    // The bytes a record takes on the file.
    std::int32_t stored_length() const { return recl + (formatted_direct() ? formatted_record_end : 0); }
};

// The words of each keyword matched against run-time text: 0, with `out`
// set, or the error number for text that matches no word.
std::int16_t match_text(std::string_view, Access& out);
std::int16_t match_text(std::string_view, FileForm& out);
std::int16_t match_text(std::string_view, OpenStatus& out);
std::int16_t match_text(std::string_view, Mode& out);
std::int16_t match_text(std::string_view, Share& out);
std::int16_t match_text(std::string_view, Blank& out);
std::int16_t match_text(std::string_view, CloseStatus& out);

// Leaves `out` alone when the setting is not given, and returns 0 or the
// error number for text that matches no word. A fixed choice, what most
// statements give, is settled at the call.
template <class E>
std::int16_t match_keyword(const Keyword<E>& k, E& out) {
    if (!k.given) return 0;
    if (k.fixed) {
        out = *k.fixed;
        return 0;
    }
    return match_text(k.text, out);
}

// The rights a file is opened with for a mode: an open's, or a reopen's
// after a refused delete.
platform::Rights rights_for(Mode);

}  // namespace talix::io::detail
