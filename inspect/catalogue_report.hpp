// The report on a catalogue and its data files: the header's ndir against the
// file, every entry with the count a recount would give now, and every fault
// that would make restore end early, never find an entry, or change a count.
#pragma once

#include <ostream>
#include <string>

#include "inspect/output.hpp"

namespace inspect {

// Exit status 0 sound, 1 findings, 2 the catalogue cannot be read (reason on err).
int report_catalogue(const std::string& path, Format f, std::ostream& out, std::ostream& err);

}  // namespace inspect
