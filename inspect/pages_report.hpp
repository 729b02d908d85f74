// The report on a page file: every line up to the end line as the presenter
// takes it (its kind, its marker position and what it shows), the number of
// pauses, and what of the file is never shown: text behind the end line,
// lines cut at 80 columns, markers that make no pause, a missing end line.
// The file is read once, and its lines are reported as they are read.
#pragma once

#include <ostream>
#include <string>

#include "inspect/output.hpp"

namespace inspect {

// Exit status 0 sound, 1 findings, 2 the file cannot be read (reason on err).
int report_pages(const std::string& path, Format f, std::ostream& out, std::ostream& err);

}  // namespace inspect
