#include "restore/catalogue.hpp"

namespace io = talix::io;

namespace catalogue {

namespace {

void read_record(std::int32_t number, Record& into) {
    io::read(io::record(catalogue_unit, number), io::unformatted, io::bytes_into(into.bytes, record_length));
}

}  // namespace

void open_and_read_header(Record& header) {
    // No mode is given, so a read-only catalogue still opens, read-only; only
    // a rewrite then fails.
    io::open(catalogue_unit, {.file = file_name,
                              .access = io::Access::direct,
                              .status = io::OpenStatus::old,
                              .recl = record_length});
    read_record(header_record, header);
}

bool find_entry(const Record& header, const io::Chars<6>& key, Found& found) {
    const std::int32_t last = first_entry_record + decode_ndir(header) - 1;
    static_assert(entry::lfname.size == io::Chars<6>::size());
    found.number = io::find(io::records(catalogue_unit, first_entry_record, last),
                            {static_cast<std::int32_t>(entry::lfname.offset), key.view()},
                            {found.record.bytes, record_length});
    return found.number != 0;
}

void recount(Found& found) {
    const Entry e = decode_entry(found.record);
    io::open(data_unit, {.file = e.dfname.view(),
                         .access = io::Access::direct,
                         .status = io::OpenStatus::old,
                         .recl = data_record_length(e.nwrec)});
    std::int16_t nflag = 0;
    const std::int32_t first = std::int32_t{e.baserec} + 1;
    const std::int32_t last = e.lastrec;
    for (std::int32_t r = first; r <= last; ++r) {
        // Only a record's first word is interpreted, so only that word is
        // transferred: the layer still reads the record whole and reports a
        // record that does not lie wholly in the file as end of file, and
        // records of any length the layer allows are counted, with no record
        // buffer here that a long record could overrun.
        std::int16_t first_word = 0;
        io::read(io::record(data_unit, r), io::unformatted, first_word);
        if (flagged(first_word)) ++nflag;
    }
    io::close(data_unit);
    put_word(found.record, entry::nflag, nflag);
    // A direct-access write reaches the file before the statement ends, so the
    // new count is kept even when a later statement fails.
    io::write(io::record(catalogue_unit, found.number), io::unformatted,
              io::bytes_of(found.record.bytes, record_length));
}

}  // namespace catalogue
