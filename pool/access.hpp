// How the pool routines reach the fields of the pool array: 16-bit fields
// directly, 32-bit ones through MGET4 and MPUT4, names byte by byte.
// Private to the routines of this directory.
#pragma once

#include <cstdint>

#include "pool/pool.hpp"

namespace pool::detail {

inline std::int32_t get4(std::int32_t k) { return MGET4(word(k)); }

inline void put4(std::int32_t k, std::int32_t value) { MPUT4(word(k), value); }

// Character i (1 .. 6) of the name field that starts at word k.
inline unsigned char& name_byte(std::int32_t k, int i) { return image_byte(name_byte_offset(k, i)); }

// Only a pool whose header shows the shape MINIT gives it is worked on; on
// any other (the array still zero, or MINIT refused every length so far) the
// routines report a status and write nothing, instead of walking a directory
// whose entry length is 0 or whose words lie outside the array.
inline bool initialised() { return laid_out(word(at::hlen), word(at::elen), get4(at::mlen)); }

}  // namespace pool::detail
