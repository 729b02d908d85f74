// What the system says of an open file.
#pragma once

#include <cstdint>

#include <talix/io/language.hpp>

namespace talix::io {

struct FileInfo {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // with `device`, the same for every name of one file
    std::int64_t size = 0;    // of a regular file; 0 for anything else
    bool directory = false;
    bool regular = false;
};

}  // namespace talix::io
