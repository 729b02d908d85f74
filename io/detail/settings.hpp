// The settings of an open or close as values: a fixed choice taken as it
// is, run-time text matched against the words of its keyword; and the
// settings a connection keeps, as the open took them.
#pragma once

#include <cstdint>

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

// Each leaves `out` alone when the setting is not given, and returns 0 or
// the error number for text that matches no word.
std::int16_t match_keyword(const Keyword<Access>&, Access& out);
std::int16_t match_keyword(const Keyword<FileForm>&, FileForm& out);
std::int16_t match_keyword(const Keyword<OpenStatus>&, OpenStatus& out);
std::int16_t match_keyword(const Keyword<Mode>&, Mode& out);
std::int16_t match_keyword(const Keyword<Share>&, Share& out);
std::int16_t match_keyword(const Keyword<Blank>&, Blank& out);
std::int16_t match_keyword(const Keyword<CloseStatus>&, CloseStatus& out);

// The rights a file is opened with for a mode: an open's, or a reopen's
// after a refused delete.
platform::Rights rights_for(Mode);

}  // namespace talix::io::detail
