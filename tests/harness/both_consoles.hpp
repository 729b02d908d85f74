// For end-to-end tables whose rows run on a terminal and through pipes: the
// console mode as the test's second parameter, and each test named after its
// row and the mode.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>

#include "harness.hpp"

namespace harness {

inline void PrintTo(Console c, std::ostream* os) { *os << (c == Console::terminal ? "terminal" : "pipes"); }

inline auto both_consoles() { return testing::Values(Console::terminal, Console::pipes); }

// "<row>_terminal" or "<row>_pipes", a '-' of the row's name written '_'.
template <class Row>
std::string row_and_console(const testing::TestParamInfo<std::tuple<Row, Console>>& info) {
    const auto& [row, console] = info.param;
    std::string name = row.name + (console == Console::terminal ? "_terminal" : "_pipes");
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The console output a row expects: its `pipe_out` through pipes when it has
// one, else its `out`.
template <class Row>
const std::string& out_on(const Row& row, Console console) {
    return console == Console::pipes && row.pipe_out ? *row.pipe_out : row.out;
}

}  // namespace harness
