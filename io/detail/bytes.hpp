// Values as raw bytes, for unformatted records: integers little-endian,
// characters as they are.
#pragma once

#include <cstdint>
#include <span>

#include "io/detail/internal.hpp"
#include <talix/io/values.hpp>

namespace talix::io::detail {

std::int32_t byte_length(const Out&);

// Packs the values from the start of `record`, as far as they fit; returns
// the bytes the values need, which may be more than the record holds.
std::int64_t pack(std::span<const Out> values, std::span<char> record);

// Fills the variables from the start of `record`; false when they need more
// bytes than it holds (the variables that fit are filled).
bool unpack(std::span<const char> record, std::span<const In> values);

void store(const Out&, char* to);
void load(const In&, const char* from);

}  // namespace talix::io::detail
