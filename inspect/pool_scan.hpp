// A pool save file as the report reads it: the image, at most as long as the
// longest pool, and its directory as rows, entry 1 first, with each block's
// base and first words.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "inspect/findings.hpp"
#include "pool/layout.hpp"

namespace inspect {

// No pool is longer than the words the pool routines address, so no more of
// a file is read.
inline constexpr std::int64_t max_image_bytes = 2 * std::int64_t{pool::max_mlen};
inline constexpr int shown_words = 4;  // of each block, in the directory table
inline constexpr std::int32_t max_entries = (pool::max_mlen - pool::hlen) / pool::elen;

enum class BlockState { live, marked, free };

struct DirectoryRow {
    std::int32_t n = 0, word = 0;
    pool::Name name{};
    std::int64_t base = 0;
    std::int32_t length = 0;
    BlockState state = BlockState::live;
    int shown = 0;
    std::int16_t first[shown_words] = {};
};

struct Pool {
    std::string path;
    std::int64_t size = 0;
    pool::Image image;
    bool header = false;  // the file holds the whole header
    std::int32_t entries = 0;
    std::span<DirectoryRow> rows;  // entries of them walked
    Findings findings;
};

inline std::string_view name_view(const pool::Name& n) { return {n.data(), n.size()}; }

inline bool all_nul(const pool::Name& n) {
    return std::all_of(n.begin(), n.end(), [](char c) { return c == 0; });
}

// Reads the file at `path` into `p`; false, with the reason in `error`,
// when it cannot be read.
bool read_pool(const std::string& path, Pool& p, std::string& error);

// Fills p.rows from the directory of a pool whose file holds its header;
// a directory that cannot be walked is a finding, and leaves no rows.
void walk_directory(Pool& p);

}  // namespace inspect
