// Every way in which a pool save file breaks the layout the pool routines
// rely on, each at the word number where it shows.
#pragma once

#include "inspect/pool_scan.hpp"

namespace inspect {

// The header against the file it lies in; a file too short for the header
// is the one finding.
void check_header(Pool& p);

// The walked directory: the blocks against the header's counts, the names a
// lookup cannot reach, and the current block's record.
void check_directory(Pool& p);

}  // namespace inspect
