// The report on a pool save file: its header fields by name, its directory as
// a table, and every way in which it breaks the layout the pool routines rely
// on, each at the word number where it shows.
#pragma once

#include <ostream>
#include <string>

#include "inspect/output.hpp"

namespace inspect {

// Exit status 0 sound, 1 findings, 2 the file cannot be read (reason on err).
int report_pool(const std::string& path, Format f, std::ostream& out, std::ostream& err);

}  // namespace inspect
