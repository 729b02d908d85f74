// Whether the layer's fast paths are built in their vector form: 16 bytes
// at a time where the target has vectors (SSE2, which every x86-64 has),
// and their byte or word form elsewhere. Every fast path asks here, and
// each form gives the same bytes as the other.
#pragma once

#include "io/detail/internal.hpp"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TALIX_VECTORS 1
#endif

// The line-end scan takes its word form where it would take its vector form
// when the build sets TALIX_VECTOR_LINE_ENDS off: for the benchmark kit's
// comparison of the two.
#if defined(TALIX_VECTORS) && !defined(TALIX_NO_VECTOR_LINE_ENDS)
#define TALIX_VECTOR_LINE_ENDS 1
#endif
