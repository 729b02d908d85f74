// restore: brings the flagged-record counts of the catalogue "TALIX.DRC" back
// in line with the data files, one logical file per answer.
#include "restore/about.hpp"
#include "restore/catalogue.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

constexpr auto question = io::layout(io::text(" %RESTORE-Q-Logical file name? "), io::no_advance);
constexpr auto answer_line = io::layout(io::chars(6));
constexpr auto not_found = io::layout(io::text(" %RESTORE-E-File not found"));
constexpr auto success = io::layout(io::text("0%RESTORE-S-Successfull completion of work"));

catalogue::Record header;
io::Chars<6> answer;
io::Chars<6> key;
catalogue::Found entry;

// The first five characters stay as typed; a sixth is given up to the mark.
io::Chars<6> search_key(const io::Chars<6>& typed) {
    io::Chars<6> k = typed;
    k[5] = catalogue::name_mark;
    return k;
}

}  // namespace

int main(int argc, char** argv) {
    io::begin(argc, argv, restore::about);
    catalogue::open_and_read_header(header);
    for (;;) {
        io::write(io::console_out, question);
        if (io::read(io::console_in, io::end_branch, answer_line, answer).at_end()) break;
        if (answer.blank()) break;
        key = search_key(answer);
        const bool found = catalogue::find_entry(header, key, entry);
        if (!found) {
            io::write(io::console_out, not_found);
            continue;
        }
        catalogue::recount(entry);
    }
    io::write(io::console_out, success);
    return 0;
}
