// The layer's insides are its own: its sources, and the tests, fuzz targets,
// benchmarks and fault library that link talix_io_internals, see them. A
// program sees only <talix/io/...>, which is all that is installed.
#pragma once

#ifndef TALIX_IO_INTERNALS
#error \
    "io/detail/ is the layer's own: a program includes <talix/io/...> (link talix_io_internals for its tests)"
#endif
