/*
 * Turns a finished catalogue scan into a list of findings, each with a code, a record number and a
 * message that says what restore would do. It reads no file itself: all it judges comes from the
 * CatalogueScan. Without a whole header there is one finding and nothing more; otherwise the
 * header is checked first, then whether the counts could be written back, then each entry against
 * the table entry_checks. A new check on entries is a new row in that table, placed where its
 * finding should be listed.
 */
#include "inspect/catalogue_findings.hpp"

#include <algorithm>

#include "inspect/output.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace inspect {

namespace {

using catalogue::record_length;

// Needs a scan with a header, so that whole is at least 1 and entries_present is not negative.
void check_header(const CatalogueScan& c, Findings& findings) {
    const std::int64_t whole = c.size / record_length;
    // The header takes one record: a file of 10 whole records has room for 9 entries, so ndir 9
    // fits and ndir 12 is reported, with record 11 as the first that cannot be read.
    const std::int64_t entries_present = whole - 1;
    if (c.ndir < 0)
        findings.add("ndir-negative", catalogue::header_record,
                     format("ndir is %d: restore searches no entry", c.ndir));
    if (c.ndir > entries_present)
        findings.add("ndir-beyond-file", catalogue::header_record,
                     format("ndir is %d, but the file's whole records end at record %lld: a search that "
                            "finds no entry before it reads record %lld and restore ends with an end-of-file "
                            "error",
                            c.ndir, static_cast<long long>(whole), static_cast<long long>(whole + 1)));
    // The odd bytes count for no entry: whole was rounded down, so the ndir check above does not
    // include them.
    if (c.size % record_length != 0)
        findings.add(
            "partial-record", whole + 1,
            format("the file ends %lld bytes into record %lld, which no read takes whole",
                   static_cast<long long>(c.size % record_length), static_cast<long long>(whole + 1)));
    // This goes by the file's full size, though the scan stops at the last reachable record: with
    // 33000 records, 232 are reported as not examined.
    if (whole > last_catalogue_record)
        findings.add("beyond-record-range", last_catalogue_record + 1,
                     format("the file holds %lld records behind record %d, which no entry number "
                            "reaches: they are not examined",
                            static_cast<long long>(whole - last_catalogue_record), last_catalogue_record));
}

std::string name(const ScannedEntry& r) { return quoted(r.lfname()); }
std::string file(const ScannedEntry& r) { return quoted(r.name); }
// Restore opens a data file only for an entry that a search finds, so the state of the file
// matters only together with reachable.
bool reached_with(const ScannedEntry& r, DataFile d) { return r.reachable && r.data == d; }
std::int64_t length(const ScannedEntry& r) { return catalogue::data_record_length(r.e.nwrec); }
// Divides by the record length, so a caller has to know first that nwrec_valid() holds. A partial
// record at the end is not counted.
std::int64_t whole_records(const ScannedEntry& r) { return r.data_size / length(r); }

// One row of the table. The lambdas capture nothing, which lets them convert to plain function
// pointers, and message is called only for an entry that applies has accepted, so it may rely on
// that test.
struct EntryCheck {
    const char* code;
    bool (*applies)(const ScannedEntry&);
    std::string (*message)(const CatalogueScan&, const ScannedEntry&);
};

// In the order the findings are listed for an entry. Only entries a search
// can reach are looked at for what restore would do with them.
const EntryCheck entry_checks[] = {
    {"beyond-ndir", [](const ScannedEntry& r) { return !r.in_dir; },
     [](const CatalogueScan& c, const ScannedEntry& r) {
         // Such an entry gets no other finding: the scan leaves its name flags and duplicate_of
         // unset, and the remaining checks ask for reachable.
         return format("record %d lies behind record ndir + 1 = %d: restore never reads it", r.record,
                       c.ndir + 1);
     }},
    {"no-mark", [](const ScannedEntry& r) { return r.no_mark; },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // This and the next check are independent, so one name can be listed for both.
         return format("the name %s has no \"%%\" in the sixth place: no answer finds it", name(r).c_str());
     }},
    {"name-line-end", [](const ScannedEntry& r) { return r.line_end; },
     [](const CatalogueScan&, const ScannedEntry& r) {
         return format("the name %s holds a line end in its first five places: no typed answer holds it",
                       name(r).c_str());
     }},
    {"duplicate", [](const ScannedEntry& r) { return r.duplicate_of != 0; },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // duplicate_of holds the first record with the name, not the nearest one before, so all
         // later copies point at the same record.
         return format("the name %s repeats record %d: restore always finds record %d", name(r).c_str(),
                       r.duplicate_of, r.duplicate_of);
     }},
    {"data-file-blank", [](const ScannedEntry& r) { return reached_with(r, DataFile::blank); },
     [](const CatalogueScan&, const ScannedEntry&) {
         return std::string(
             "the data file name is blank: restore takes the next command-line argument for it, or asks for "
             "a name");
     }},
    {"data-file-is-catalogue", [](const ScannedEntry& r) { return reached_with(r, DataFile::catalogue); },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // The scan also sets this state when another name leads to the same file, for instance
         // through a link, so the name shown need not be the catalogue's own.
         return format(
             "the data file %s is the catalogue, which is connected already: restore's open of the "
             "data file fails",
             file(r).c_str());
     }},
    {"data-file-device", [](const ScannedEntry& r) { return reached_with(r, DataFile::device); },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // Decided from the name alone; the scan does not try to open it.
         return format(
             "the data file %s names a device, which cannot be opened for direct access: "
             "restore's open of the data file fails",
             file(r).c_str());
     }},
    {"data-file-missing", [](const ScannedEntry& r) { return reached_with(r, DataFile::missing); },
     [](const CatalogueScan&, const ScannedEntry& r) {
         return format("the data file %s does not exist: restore's open of the data file fails",
                       file(r).c_str());
     }},
    {"data-file-name-refused", [](const ScannedEntry& r) { return reached_with(r, DataFile::refused); },
     [](const CatalogueScan&, const ScannedEntry& r) {
         return format("the data file %s means no single file (%s): restore's open of the data file fails",
                       file(r).c_str(), r.data_error.c_str());
     }},
    {"data-file-unreadable",
     [](const ScannedEntry& r) {
         // Two states share one code: the file could not be opened, or it was opened but a read
         // failed during the count.
         return reached_with(r, DataFile::unreadable) || reached_with(r, DataFile::read_error);
     },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // A failed count leaves no reason text behind, so fixed words stand in for data_error in
         // that case.
         return format("the data file %s cannot be read (%s): restore's recount fails", file(r).c_str(),
                       r.data == DataFile::read_error ? "read error" : r.data_error.c_str());
     }},
    {"nwrec-range", [](const ScannedEntry& r) { return r.reachable && !r.nwrec_valid(); },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // Independent of the file's state: an entry with a missing data file can get this finding
         // too.
         return format(
             "nwrec is %d: a record length of %lld bytes, outside 1 to %d: restore's open of the "
             "data file fails",
             r.e.nwrec, static_cast<long long>(length(r)), io::max_record_length);
     }},
    {"record-below-one",
     [](const ScannedEntry& r) { return r.reachable && !r.empty_range() && r.first() < 1; },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // With baserec -1 and lastrec 3 the range is 0 to 3, and the first read, of record 0,
         // already fails. An empty range is left out because nothing is read for it.
         return format("the records run from baserec + 1 = %d to %d: restore's read of record %d fails",
                       r.first(), r.last(), r.first());
     }},
    {"data-file-short",
     [](const ScannedEntry& r) {
         // The order of the tests matters: nwrec_valid() has to come before whole_records, which
         // divides by the record length.
         return reached_with(r, DataFile::present) && r.nwrec_valid() && !r.empty_range() &&
                whole_records(r) < r.last();
     },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // The failing record is the first one behind the end that restore asks for. With 10 whole
         // records, a range of 5 to 12 fails at record 11, but a range of 15 to 20 fails at once,
         // at 15.
         return format(
             "the data file %s holds %lld bytes, %lld whole records of %lld bytes, but the records "
             "run to %d: restore's read of record %lld ends with an end-of-file error",
             file(r).c_str(), static_cast<long long>(r.data_size), static_cast<long long>(whole_records(r)),
             static_cast<long long>(length(r)), r.last(),
             static_cast<long long>(std::max<std::int64_t>(whole_records(r) + 1, r.first())));
     }},
    {"stale-count", [](const ScannedEntry& r) { return r.reachable && r.counted && r.count != r.e.nflag; },
     [](const CatalogueScan&, const ScannedEntry& r) {
         // An empty range counts as 0, so baserec 5 and lastrec 5 with nflag 4 is stale. Entries
         // whose count could not be completed are left to the checks above.
         return format("nflag is %d, but a recount gives %d: restore writes %d", r.e.nflag, r.count, r.count);
     }},
};

}  // namespace

Findings catalogue_findings(const CatalogueScan& c) {
    Findings findings;
    if (!c.header) {
        findings.add("header-short", catalogue::header_record,
                     format("the file holds %lld bytes, less than the %d-byte header: restore ends with an "
                            "end-of-file error before its first question",
                            static_cast<long long>(c.size), record_length));
        // ndir and the entries were not read, so checking them would only judge default values.
        return findings;
    }
    check_header(c, findings);
    // A catalogue that cannot be written does harm only if restore gets as far as writing a count,
    // which takes a reachable entry whose recount succeeds.
    const bool rewrites = std::any_of(c.entries.begin(), c.entries.end(),
                                      [](const ScannedEntry& r) { return r.reachable && r.counted; });
    if (rewrites && !c.writable)
        findings.add("catalogue-read-only", catalogue::header_record,
                     "the catalogue cannot be written: restore ends with a write error at its first recount");
    // Findings come out in record order, and within a record in table order.
    for (const ScannedEntry& r : c.entries)
        for (const EntryCheck& check : entry_checks)
            if (check.applies(r)) findings.add(check.code, r.record, check.message(c, r));
    return findings;
}

}  // namespace inspect
