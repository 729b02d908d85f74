// The language level of the layer's headers: C++20 (std::span, designated
// initializers). Every public header includes it, so that a compiler
// set to an earlier level says so in one line and stops there.
#pragma once

#if defined(_MSVC_LANG) ? _MSVC_LANG < 202002L : __cplusplus < 202002L
#error "the TALIX I/O layer needs C++20: compile with -std=c++20 or later"
// A missing header ends the compilation at once: the errors that would
// follow only repeat the one above.
#include <talix/io/needs-c++20>
#endif
