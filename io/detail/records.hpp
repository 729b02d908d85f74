// Formatted records on each kind of connection: console lines with carriage
// control, text-file lines, and formatted direct-access records.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "io/detail/internal.hpp"
#include "io/detail/units.hpp"

namespace talix::io::detail {

// Which records of a direct-access file a formatted statement works on: the
// one it began at, then each one after it, positioned as it is begun.
// Other connections keep no record numbers.
struct StatementRecords {
    RecordNumber rec = 0;
    bool begun = false;
};

std::int16_t put_record(Connection&, StatementRecords&, std::string_view record, bool non_advancing);
std::int16_t get_record(Connection&, StatementRecords&, std::span<char> into, std::int32_t& length);

// The most characters a record of this connection holds; 0 when unlimited.
std::int32_t record_limit(const Connection&);

// A read statement on the connection completed.
void read_done(Connection&);

}  // namespace talix::io::detail
