// The code page setting, TALIX_CODEPAGE, taken once at the start: unset or
// empty, nothing changes and nothing is converted.
#pragma once

#include "io/detail/internal.hpp"

namespace talix::io::detail {

// Before any file is opened. A value this system cannot convert is refused:
// one line on standard error naming the variable and its value, and the
// program ends with exit status 1. Otherwise the console shows and takes the
// code page: the system's console itself when it can (a Windows console
// window), else the layer converts at the console's edge; and file names are
// in the code page, converted at the file system's edge. Unset, names are in
// the system's own code page for them where it has one (Windows: the OEM
// code page, the console's, as the home system took them).
void take_code_page_setting();

}  // namespace talix::io::detail
