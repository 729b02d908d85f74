#include "memtes/savefile.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

#include <talix/io/io.hpp>
#include <talix/io/words.hpp>

namespace io = talix::io;

io::Chars<30> dpath;

namespace savefile {

io::Chars<50> composed_name(std::string_view fname) {
    io::Chars<20> name;
    for (std::size_t i = 0; i < fname.size() && i < name.size() && fname[i] != ' '; ++i) name[i] = fname[i];
    io::Chars<50> composed;
    for (std::size_t i = 0; i < dpath.size(); ++i) composed[i] = dpath[i];
    for (std::size_t i = 0; i < name.size(); ++i) composed[dpath.size() + i] = name[i];
    return composed;
}

// The words as the file holds them, each low byte first: on a little-endian
// machine the words as they lie.
const void* file_bytes(const std::int16_t& buf, std::int16_t nword) {
    if constexpr (std::endian::native == std::endian::little) {
        return &buf;
    } else {
        static char bytes[2 * std::size_t{INT16_MAX}];
        for (std::int16_t w = 0; w < nword; ++w) io::store_word((&buf)[w], bytes + 2 * w);
        return bytes;
    }
}

}  // namespace savefile

void MOPEN(std::string_view fname, std::int16_t& iunit, std::string_view stat, std::int16_t& nword,
           std::int16_t& ierr) {
    io::Chars<50> name = savefile::composed_name(fname);
    std::int16_t iostat = 0;
    // The layer trims the blanks at both ends of the name; blanks inside it stay.
    io::open(io::Unit{iunit}, io::status(iostat),
             {.file = name.view(),
              .access = io::Access::direct,
              .form = io::FileForm::unformatted,
              .status = stat,
              .recl = 2 * std::int32_t{nword}});
    ierr = iostat == 0 ? 0 : savefile::not_opened;
}

void MWRITE(std::int16_t& iunit, std::int16_t& irec, std::int16_t& buf, std::int16_t& nword,
            std::int16_t& ierr) {
    if (nword < 1) {
        ierr = savefile::nothing_to_write;
        return;
    }
    // No status variable: a write that fails ends the program.
    io::write(io::record(io::Unit{iunit}, irec), io::unformatted,
              io::bytes_of(savefile::file_bytes(buf, nword), 2 * static_cast<std::size_t>(nword)));
    ierr = 0;
}

void MCLOSE(std::int16_t& iunit, std::int16_t& ierr) {
    // The default close status keeps every file that MOPEN can connect.
    io::close(io::Unit{iunit});
    ierr = 0;
}
