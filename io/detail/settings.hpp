// The settings of an open or close as values: a fixed choice taken as it
// is, run-time text matched against the words of its keyword.
#pragma once

#include <cstdint>

#include "io/keywords.hpp"

namespace io::detail {

// Each leaves `out` alone when the setting is not given, and returns 0 or
// the error number for text that matches no word.
std::int16_t resolve(const Keyword<Access>&, Access& out);
std::int16_t resolve(const Keyword<FileForm>&, FileForm& out);
std::int16_t resolve(const Keyword<OpenStatus>&, OpenStatus& out);
std::int16_t resolve(const Keyword<Mode>&, Mode& out);
std::int16_t resolve(const Keyword<Share>&, Share& out);
std::int16_t resolve(const Keyword<Blank>&, Blank& out);
std::int16_t resolve(const Keyword<CloseStatus>&, CloseStatus& out);

}  // namespace io::detail
