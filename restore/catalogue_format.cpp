/*
 * Converts catalogue records between raw bytes and values. The decode and encode functions go
 * through four small accessors that add a Field's offset to the record's start without a range
 * check, so a Field must lie within the 40 bytes.
 */
#include "restore/catalogue_format.hpp"

#include <algorithm>

#include <talix/io/words.hpp>

namespace io = talix::io;

namespace catalogue {

std::int16_t word_at(const Record& r, Field f) { return io::load_word(r.bytes + f.offset); }

void put_word(Record& r, Field f, std::int16_t value) { io::store_word(value, r.bytes + f.offset); }

// The view points into r and is valid only as long as r is; decode_entry assigns it to Chars
// members.
std::string_view chars_at(const Record& r, Field f) { return {r.bytes + f.offset, f.size}; }

void put_chars(Record& r, Field f, std::string_view value) {
    std::size_t n = std::min(f.size, value.size());
    std::copy_n(value.data(), n, r.bytes + f.offset);
    // Overwrites what a longer earlier value left behind: ABC.DAT in the 16-byte name field is
    // followed by nine blanks.
    std::fill(r.bytes + f.offset + n, r.bytes + f.offset + f.size, ' ');
}

std::int16_t decode_ndir(const Record& header_record) { return word_at(header_record, header::ndir); }

void encode_ndir(std::int16_t ndir, Record& header_record) { put_word(header_record, header::ndir, ndir); }

Entry decode_entry(const Record& r) {
    Entry e;
    e.lfname.assign(chars_at(r, entry::lfname));
    e.dfname.assign(chars_at(r, entry::dfname));
    e.lastrec = word_at(r, entry::lastrec);
    e.nwrec = word_at(r, entry::nwrec);
    e.nflag = word_at(r, entry::nflag);
    e.baserec = word_at(r, entry::baserec);
    return e;
}

void encode_entry(const Entry& e, Record& r) {
    put_chars(r, entry::lfname, e.lfname);
    put_chars(r, entry::dfname, e.dfname);
    put_word(r, entry::lastrec, e.lastrec);
    put_word(r, entry::nwrec, e.nwrec);
    put_word(r, entry::nflag, e.nflag);
    put_word(r, entry::baserec, e.baserec);
}

}  // namespace catalogue
