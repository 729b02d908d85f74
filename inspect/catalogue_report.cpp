/*
 * Prints one catalogue scan as a text table or as JSON, followed by its findings. report_catalogue
 * runs the scan, derives the findings from it and hands both to the writers, and finish_report
 * ends the output and gives the exit status. The entries point into storage that the next scan
 * reuses, so a report is written out before another scan begins.
 */
#include "inspect/catalogue_report.hpp"

#include "inspect/catalogue_findings.hpp"
#include "inspect/catalogue_scan.hpp"
#include "inspect/letters.hpp"

namespace inspect {

namespace {

using catalogue::record_length;

// The range starts one behind baserec: baserec 4 and lastrec 9 give "5-9", while 9 and 9 give
// "none".
std::string range_text(const ScannedEntry& r) {
    if (r.empty_range()) return "none";
    return format("%d-%d", r.first(), r.last());
}

void write_text(const CatalogueScan& c, std::ostream& out) {
    // The record count includes the header and leaves out a partial record at the end.
    out << "catalogue " << c.path << ": " << c.size << " bytes, " << c.size / record_length << " records of "
        << record_length << " bytes";
    if (!c.header) {
        out << '\n';
        return;
    }
    out << ", ndir " << c.ndir << '\n';
    if (c.entries.empty()) return;
    out << format("  %6s  %-8s  %-18s  %-11s  %6s  %6s  %7s  %s\n", "record", "name", "data file", "records",
                  "nwrec", "nflag", "recount", "found");
    // The strings behind the c_str() calls are temporaries that live until the whole statement
    // ends, so format can still read them.
    for (const ScannedEntry& r : c.entries)
        out << format("  %6d  %s  %s  %-11s  %6d  %6d  %7s  %s\n", r.record,
                      padded(quoted(r.lfname()), 8).c_str(), padded(quoted(r.name), 18).c_str(),
                      range_text(r).c_str(), r.e.nwrec, r.e.nflag,
                      r.counted ? format("%d", r.count).c_str() : "-", r.reachable ? "yes" : "no");
}

// The outer object is still open on return; report_catalogue passes the same Json on to
// finish_report.
void write_json(const CatalogueScan& c, Json& json) {
    json.begin_object();
    json.string("subcommand", "catalogue");
    json.string("file", c.path);
    json.number("bytes", c.size);
    json.number("records", c.size / record_length);
    if (c.header)
        json.number("ndir", c.ndir);
    else
        json.null("ndir");
    json.begin_array("entries");
    for (const ScannedEntry& r : c.entries) {
        json.begin_object();
        json.number("record", r.record);
        json.bytes("lfname", r.lfname());
        // The field as it stands in the record, unlike the text table, which shows the name
        // derived from it.
        json.bytes("dfname", catalogue::chars_at(*r.rec, catalogue::entry::dfname));
        json.number("baserec", r.e.baserec);
        json.number("lastrec", r.e.lastrec);
        json.number("nwrec", r.e.nwrec);
        json.number("nflag", r.e.nflag);
        // A null says that no count could be made, which differs from a count of 0.
        if (r.counted)
            json.number("recount", r.count);
        else
            json.null("recount");
        json.boolean("found", r.reachable);
        json.end_object();
    }
    json.end_array();
}

}  // namespace

int report_catalogue(const std::string& path, Format f, std::ostream& out, std::ostream& err) {
    CatalogueScan c;
    std::string error;
    if (!scan_catalogue(path, c, error)) {
        err << "talix-inspect: cannot read " << path << ": " << error << '\n';
        return 2;
    }
    const Findings findings = catalogue_findings(c);
    Json json(out);
    if (f == Format::json)
        write_json(c, json);
    else
        write_text(c, out);
    return finish_report(f, out, json, findings, "record");
}

}  // namespace inspect
