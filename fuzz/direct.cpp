// Direct-access records: a file of any bytes opened with any record length,
// then reads and writes of any record number and any number of bytes, each
// checked against a copy of the file kept here: record n at byte
// (n - 1) * R, a short write completed with zero bytes, an error for a
// record number below 1 and for more bytes than the record holds, the end
// of file for a record that the file does not hold whole. A search of up
// to eight records for a key of up to four bytes is checked against the
// same records read one by one in the copy. A read takes the layer's shape
// for records in the window or, when its kind has bit 32, the general path:
// the two interleave on one unit.
//
// Input: the record length (2 bytes), the number of statements, for each a
// kind byte, a record number (1 byte, or 4 when the kind asks for a large
// one) and a byte count (2 bytes); then the file's bytes. A read whose kind
// has bit 16 is a search: the kind's top three bits are how many records
// follow the first; the byte count also picks whose first bytes are the key.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz.hpp"
#include "io/detail/shapes.hpp"
#include <talix/io/errors.hpp>
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

using fuzz::check;

constexpr io::Unit unit{12};
constexpr std::int64_t model_limit = 1 << 20;  // writes that would grow the file beyond are not made

struct Statement {
    bool write = false;
    bool search = false;
    bool numbered = true;
    std::int32_t rec = 1;
    std::int32_t bytes = 0;
    std::uint8_t fill = 0;
};

std::int32_t record_length(std::uint16_t v) {
    if (v & 0x8000) return (v & 0x7fff) * 2 + 1;  // up to 65535: some beyond the largest length
    return v % 64 + 1;
}

// The search from record `first`, and what reading its records one by one
// from the copy gives: the first that holds the key, or the failure at the
// first record that cannot be read.
void search(const std::string& model, std::int32_t recl, std::int32_t first, const Statement& s,
            std::string& buf, std::int64_t& next) {
    const std::int32_t last =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{first} + (s.fill >> 5), INT32_MAX));
    const std::int64_t keyed = first + (s.bytes / 7) % (std::int64_t{last} - first + 1);
    const auto key_length = static_cast<std::size_t>(std::min(s.bytes, 4));
    std::string key(key_length, '\xff');
    if (keyed >= 1 &&
        (keyed - 1) * recl + static_cast<std::int64_t>(key_length) <= static_cast<std::int64_t>(model.size()))
        key = model.substr(static_cast<std::size_t>((keyed - 1) * recl), key_length);
    std::int16_t expected_code = 0;
    std::int32_t expected_found = 0;
    std::int64_t expected_next = next;
    for (std::int64_t n = first; n <= last; ++n) {
        if (n < 1) {
            expected_code = io::error::bad_record_number;
            break;
        }
        expected_next = n + 1;
        const std::int64_t at = (n - 1) * recl;
        if (at + recl > static_cast<std::int64_t>(model.size())) {
            expected_code = io::end_of_file_status;
            break;
        }
        if (s.bytes > recl) {
            expected_code = io::error::read_past_record;
            break;
        }
        if (model.compare(static_cast<std::size_t>(at), key_length, key) == 0) {
            expected_found = static_cast<std::int32_t>(n);
            break;
        }
    }
    const std::string before = buf;
    std::int16_t code = 99;
    const std::int32_t found = io::find(io::records(unit, first, last), io::status(code), {0, key}, buf);
    const std::string shown = "search of records " + std::to_string(first) + " to " + std::to_string(last) +
                              " of length " + std::to_string(recl) + ", " + std::to_string(s.bytes) +
                              " bytes";
    check(code == expected_code, "search: its outcome", shown + " gave " + std::to_string(code));
    check(found == expected_found, "search: the record found", shown + " found " + std::to_string(found));
    check(buf == (found ? model.substr(static_cast<std::size_t>((found - 1) * std::int64_t{recl}), buf.size())
                        : before),
          "search: the bytes given", shown);
    next = expected_next;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    std::int32_t recl = record_length(in.u16());
    std::vector<Statement> statements(in.byte() % 32);
    for (Statement& s : statements) {
        std::uint8_t kind = in.byte();
        s.write = kind & 1;
        s.search = !s.write && (kind & 16);
        s.numbered = !(kind & 2);
        s.rec = kind & 4 ? in.i32() : static_cast<std::int8_t>(in.byte());
        std::int32_t delta = static_cast<std::int16_t>(in.u16());
        s.bytes = kind & 8 ? std::max(0, recl + delta % 4) : (delta & 0x7fff) % (recl + 2);
        s.fill = kind;
    }
    std::string file = in.rest();
    fuzz::Scratch::get().clear();
    fuzz::Scratch::get().put("d.rec", file);

    std::string model = file;
    std::int64_t next = 1;
    fuzz::Run r = fuzz::on_console({}, false, [&] {
        std::int16_t ierr = 0;
        io::open(
            unit, io::status(ierr),
            {.file = "d.rec", .access = io::Access::direct, .status = io::OpenStatus::old, .recl = recl});
        if (recl > 65530) {
            check(ierr == io::error::bad_record_length, "record length beyond 65530 accepted");
            return;
        }
        check(ierr == 0, "open of a direct-access file", std::to_string(ierr));
        for (const Statement& s : statements) {
            std::int64_t rec = s.numbered ? s.rec : next;
            std::int64_t at = (rec - 1) * recl;
            std::string shown = "record " + std::to_string(rec) + " of length " + std::to_string(recl) +
                                ", " + std::to_string(s.bytes) + " bytes, file of " +
                                std::to_string(model.size());
            if (s.write && rec >= 1 && at + recl > model_limit) continue;
            std::string buf(static_cast<std::size_t>(s.bytes), '\0');
            for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<char>(s.fill + 7 * i);
            std::string before = buf;
            if (s.search) {
                if (rec <= INT32_MAX) search(model, recl, static_cast<std::int32_t>(rec), s, buf, next);
                continue;
            }
            io::detail::shapes_in_use = !(s.fill & 32);
            io::Place place = s.numbered ? io::record(unit, s.rec) : io::Place(unit);
            io::Outcome o = s.write ? io::write(place, io::error_branch, io::unformatted,
                                                io::bytes_of(buf.data(), buf.size()))
                                    : io::read(place, io::error_branch, io::unformatted,
                                               io::bytes_into(buf.data(), buf.size()));
            if (rec < 1) {
                check(o.code == io::error::bad_record_number, "record number below 1", shown);
                continue;
            }
            next = rec + 1;
            if (s.write) {
                std::string record = buf.substr(0, static_cast<std::size_t>(recl));
                record.resize(static_cast<std::size_t>(recl), '\0');
                if (static_cast<std::int64_t>(model.size()) < at + recl)
                    model.resize(static_cast<std::size_t>(at + recl), '\0');
                model.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(recl), record);
                check(o.code == (s.bytes > recl ? io::error::write_past_record : 0), "direct write", shown);
                continue;
            }
            if (at + recl > static_cast<std::int64_t>(model.size())) {
                check(o.at_end(), "direct read beyond the end of the file",
                      shown + " gave " + std::to_string(o.code));
                check(buf == before, "a read that failed changed its variable", shown);
                continue;
            }
            if (s.bytes > recl) {
                check(o.code == io::error::read_past_record, "direct read of more than a record", shown);
                continue;
            }
            check(o.code == 0, "direct read", shown + " gave " + std::to_string(o.code));
            check(buf == model.substr(static_cast<std::size_t>(at), buf.size()),
                  "direct read: the record's bytes", shown);
        }
        io::detail::shapes_in_use = true;
        io::close(unit);
    });
    check(!r.exited && r.err.empty(), "direct-access statements with an error branch ended the program",
          r.err);
    check(fuzz::Scratch::get().file("d.rec") == model, "the file's bytes differ from the records written");
    return 0;
}
