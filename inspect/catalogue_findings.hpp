// What in a catalogue would make restore end early, never find an entry, or
// change a count, each at the record where it shows.
#pragma once

#include "inspect/catalogue_scan.hpp"
#include "inspect/findings.hpp"

namespace inspect {

Findings catalogue_findings(const CatalogueScan& scan);

}  // namespace inspect
