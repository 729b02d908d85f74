// The console records of memtes.
#pragma once

#include <talix/io/io.hpp>

namespace io = talix::io;

namespace memtes {

inline constexpr auto dpath_record = io::layout(io::text(" "), io::chars(30));

// An empty line, the warning, and the question, which leaves the cursor
// behind it for the answer.
inline constexpr auto save_file_warning =
    io::layout(io::text(" "), io::record_break, io::text(" %MEMTES-W-Memory save file \""), io::chars(14),
               io::text("\" already "), io::text("exists."), io::record_break, io::text(" "), io::skip(10),
               io::text("Do you want to proceed (y/n)? "), io::no_advance);

inline constexpr auto answer_record = io::layout(io::chars(1));

}  // namespace memtes
