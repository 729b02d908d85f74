// catlist: lists the logical files of the catalogue "TALIX.DRC" in the
// current directory, one console record each, with the flagged records of all
// of them at the end. A program of its own on the layer, built against the
// installed package (see CMakeLists.txt beside it).
#include <cstdint>
#include <string_view>

#include <talix/io/io.hpp>
#include <talix/io/words.hpp>

namespace io = talix::io;

namespace {

constexpr io::Unit catalogue{11};
constexpr std::int32_t record_length = 40;
constexpr std::int32_t first_entry = 2;  // record 1 is the header

// Every console record begins with its carriage control: " " a new line,
// "0" a blank line first.
constexpr auto title = io::layout(io::text(" TALIX.DRC holds "), io::integer(), io::text(" logical files:"));
constexpr auto entry_line =
    io::layout(io::text("   "), io::chars(5), io::text("  "), io::chars(16), io::integer(6),
               io::text(" records"), io::integer(6), io::text(" flagged"));
constexpr auto total_line = io::layout(io::text("0"), io::integer(), io::text(" flagged records in all"));
constexpr auto no_catalogue =
    io::layout(io::text(" %CATLIST-E-No catalogue TALIX.DRC here (F"), io::integer(4), io::text(")"));
constexpr auto bad_entry =
    io::layout(io::text(" %CATLIST-E-Record "), io::integer(), io::text(" of TALIX.DRC cannot be read (F"),
               io::integer(4), io::text(")"));

char record[record_length];

std::int16_t number_at(std::size_t offset) { return io::load_word(record + offset); }
std::string_view text_at(std::size_t offset, std::size_t size) { return {record + offset, size}; }

}  // namespace

int main(int argc, char** argv) {
    io::begin(argc, argv);

    // A missing catalogue is this program's own message; any other failure of
    // a statement without handling ends the run with the layer's report.
    const io::Outcome opened = io::open(catalogue, io::error_branch,
                                        {.file = "TALIX.DRC",
                                         .access = io::Access::direct,
                                         .status = io::OpenStatus::old,
                                         .mode = io::Mode::read,
                                         .recl = record_length});
    if (opened.failed()) {
        io::write(io::console_out, no_catalogue, opened.code);
        return 1;
    }
    io::read(io::record(catalogue, 1), io::unformatted, io::bytes_into(record, record_length));
    const std::int16_t ndir = number_at(22);
    io::write(io::console_out, title, ndir);

    std::int32_t flagged = 0;
    for (std::int32_t n = first_entry; n < first_entry + ndir; ++n) {
        const io::Outcome read = io::read(io::record(catalogue, n), io::error_branch, io::unformatted,
                                          io::bytes_into(record, record_length));
        if (read.failed()) {
            io::write(io::console_out, bad_entry, n, read.code);
            return 1;
        }
        const std::int16_t records = static_cast<std::int16_t>(number_at(22) - number_at(28));
        io::write(io::console_out, entry_line, text_at(0, 5), text_at(6, 16), records, number_at(26));
        flagged += number_at(26);
    }
    io::write(io::console_out, total_line, flagged);
    io::close(catalogue);
    return 0;
}
