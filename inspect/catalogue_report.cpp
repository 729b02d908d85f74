#include "inspect/catalogue_report.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "inspect/read_only_file.hpp"
#include "io/detail/platform.hpp"
#include "io/io.hpp"
#include "restore/catalogue_format.hpp"

namespace inspect {

namespace {

using catalogue::record_length;

// Record numbers are 16-bit, so the last entry any ndir reaches is record
// 32767 + 1; nothing behind it is read.
constexpr std::int32_t last_record = 32768;
constexpr std::int32_t max_rows = last_record - 1;
constexpr std::int32_t max_data_record = 32767;

// Data-file records of this length or more are not read whole: only their
// first word is fetched, which is all that decides a flag.
constexpr std::int64_t read_whole_below = 8192;
constexpr std::int64_t chunk_bytes = 65536;

static_assert(sizeof(catalogue::Record) == record_length);
catalogue::Record catalogue_records[last_record];
char chunk[chunk_bytes];
std::int32_t flagged_before[max_data_record + 1];  // flagged records among records 1 .. r

enum class Data : std::uint8_t {
    blank,      // no name: restore takes one from the command line or asks
    catalogue,  // the catalogue itself, which is connected already
    device,     // a device name, which direct access refuses
    missing,
    unreadable,
    read_error,  // failed while it was being read
    present,
};

struct Row {
    std::int32_t record = 0;
    const catalogue::Record* rec = nullptr;
    catalogue::Entry e;
    std::string_view name;  // the data file name as restore's open takes it
    bool in_dir = false, reachable = false;
    bool no_mark = false, line_end = false;
    std::int32_t duplicate_of = 0;
    Data data = Data::present;
    std::string data_error;
    std::int64_t data_size = 0;
    bool counted = false;
    std::int32_t count = 0;

    std::int32_t first() const { return std::int32_t{e.baserec} + 1; }
    std::int32_t last() const { return e.lastrec; }
    bool empty_range() const { return last() < first(); }
    bool nwrec_valid() const {
        const std::int32_t l = catalogue::data_record_length(e.nwrec);
        return l >= 1 && l <= io::max_record_length;
    }
};

Row rows[max_rows];
std::int32_t order[max_rows];

struct Catalogue {
    std::string path, dir;
    ReadOnlyFile file;
    bool header = false;
    std::int16_t ndir = 0;
    std::int32_t rows = 0;
    Findings findings;
};

std::string_view name_of(const Row& r) { return catalogue::chars_at(*r.rec, catalogue::entry::lfname); }

std::string data_path(const Catalogue& c, std::string_view name) {
    if (c.dir.empty() || name.front() == '/') return std::string(name);
    return c.dir + "/" + std::string(name);
}

void check_header(Catalogue& c) {
    const std::int64_t whole = c.file.size / record_length;
    const std::int64_t entries_present = whole - 1;
    if (c.ndir < 0)
        c.findings.add("ndir-negative", catalogue::header_record,
                       format("ndir is %d: restore searches no entry", c.ndir));
    if (c.ndir > entries_present)
        c.findings.add(
            "ndir-beyond-file", catalogue::header_record,
            format("ndir is %d, but the file's whole records end at record %lld: a search that "
                   "finds no entry before it reads record %lld and restore ends with an end-of-file "
                   "error",
                   c.ndir, static_cast<long long>(whole), static_cast<long long>(whole + 1)));
    if (c.file.size % record_length != 0)
        c.findings.add(
            "partial-record", whole + 1,
            format("the file ends %lld bytes into record %lld, which no read takes whole",
                   static_cast<long long>(c.file.size % record_length), static_cast<long long>(whole + 1)));
    if (whole > last_record)
        c.findings.add("beyond-record-range", last_record + 1,
                       format("the file holds %lld records behind record %d, which no entry number "
                              "reaches: they are not examined",
                              static_cast<long long>(whole - last_record), last_record));
}

// Which entries a typed answer can reach: restore's search key is five typed
// characters and the mark, and the first entry with that name wins.
void find_reachable(Catalogue& c) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < c.rows; ++i) {
        Row& r = rows[i];
        if (!r.in_dir) continue;
        const std::string_view name = name_of(r);
        r.no_mark = name[5] != catalogue::name_mark;
        r.line_end = name.substr(0, 5).find_first_of("\r\n") != std::string_view::npos;
        if (!r.no_mark && !r.line_end) order[n++] = i;
    }
    std::stable_sort(order, order + n,
                     [](std::int32_t a, std::int32_t b) { return name_of(rows[a]) < name_of(rows[b]); });
    std::int32_t run = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        if (k > 0 && name_of(rows[order[k]]) == name_of(rows[order[run]]))
            rows[order[k]].duplicate_of = rows[order[run]].record;
        else
            run = k;
    }
    for (std::int32_t i = 0; i < c.rows; ++i) {
        Row& r = rows[i];
        r.reachable = r.in_dir && !r.no_mark && !r.line_end && r.duplicate_of == 0;
    }
}

// One pass over the first words of records 1 .. records of length `length`.
bool count_flags(const ReadOnlyFile& f, std::int64_t length, std::int32_t records) {
    flagged_before[0] = 0;
    auto flag_at = [](const char* p) {
        return static_cast<unsigned char>(p[0]) == 0xFF && static_cast<unsigned char>(p[1]) == 0xFF;
    };
    if (length >= read_whole_below) {
        for (std::int32_t r = 1; r <= records; ++r) {
            char w[2];
            if (read_at(f, (r - 1) * length, w, 2) != 2) return false;
            flagged_before[r] = flagged_before[r - 1] + (flag_at(w) ? 1 : 0);
        }
        return true;
    }
    // Sequential reads in chunks of an even size: a record's first word, at
    // an even offset, never straddles two chunks.
    const std::int64_t end = records * length;
    std::int64_t pos = 0, next = 0;
    std::int32_t r = 1;
    while (r <= records) {
        const std::int64_t got = read_at(f, pos, chunk, std::min(chunk_bytes, end - pos));
        if (got <= 0) return false;
        while (r <= records && next + 2 <= pos + got) {
            flagged_before[r] = flagged_before[r - 1] + (flag_at(chunk + (next - pos)) ? 1 : 0);
            ++r;
            next += length;
        }
        pos += got;
    }
    return true;
}

// The recount of every entry as a dry run: each data file is opened once and
// read once for each record length its entries give it (normally one).
void recount_all(Catalogue& c) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < c.rows; ++i) {
        Row& r = rows[i];
        r.name = io::file_name(catalogue::chars_at(*r.rec, catalogue::entry::dfname));
        if (r.name.empty())
            r.data = Data::blank;
        else if (io::same_file_name(r.name, catalogue::file_name))
            r.data = Data::catalogue;
        else if (io::is_device_name(r.name))
            r.data = Data::device;
        else
            order[n++] = i;
    }
    std::sort(order, order + n, [](std::int32_t a, std::int32_t b) {
        if (rows[a].name != rows[b].name) return rows[a].name < rows[b].name;
        return rows[a].e.nwrec < rows[b].e.nwrec;
    });
    for (std::int32_t g = 0; g < n;) {
        std::int32_t end = g;
        while (end < n && rows[order[end]].name == rows[order[g]].name) ++end;
        ReadOnlyFile f;
        std::string error;
        Data state = Data::present;
        if (!open_read_only(data_path(c, rows[order[g]].name), f, error))
            state = f.missing ? Data::missing : Data::unreadable;
        else if (f.device == c.file.device && f.inode == c.file.inode)
            state = Data::catalogue;
        for (std::int32_t k = g; k < end;) {
            std::int32_t same_length = k;
            while (same_length < end && rows[order[same_length]].e.nwrec == rows[order[k]].e.nwrec)
                ++same_length;
            std::int32_t needed = 0;
            const std::int64_t length = catalogue::data_record_length(rows[order[k]].e.nwrec);
            for (std::int32_t j = k; j < same_length; ++j) {
                Row& r = rows[order[j]];
                r.data = state;
                r.data_error = error;
                r.data_size = f.size;
                if (state != Data::present || !r.nwrec_valid()) continue;
                if (r.empty_range()) {
                    r.counted = true;
                    continue;
                }
                if (r.first() >= 1 && r.last() * length <= f.size) needed = std::max(needed, r.last());
            }
            if (needed > 0) {
                const bool read = count_flags(f, length, needed);
                for (std::int32_t j = k; j < same_length; ++j) {
                    Row& r = rows[order[j]];
                    if (r.data != Data::present || !r.nwrec_valid() || r.empty_range()) continue;
                    if (!read) {
                        r.data = Data::read_error;
                    } else if (r.first() >= 1 && r.last() <= needed && r.last() * length <= f.size) {
                        r.counted = true;
                        r.count = flagged_before[r.last()] - flagged_before[r.first() - 1];
                    }
                }
            }
            k = same_length;
        }
        close_file(f);
        g = end;
    }
}

void check_entry(Catalogue& c, const Row& r) {
    Findings& out = c.findings;
    const std::string name = quoted(name_of(r));
    if (!r.in_dir) {
        out.add("beyond-ndir", r.record,
                format("record %d lies behind record ndir + 1 = %d: restore never reads it", r.record,
                       c.ndir + 1));
        return;
    }
    if (r.no_mark)
        out.add("no-mark", r.record,
                format("the name %s has no \"%%\" in the sixth place: no answer finds it", name.c_str()));
    if (r.line_end)
        out.add("name-line-end", r.record,
                format("the name %s holds a line end in its first five places: no typed answer holds it",
                       name.c_str()));
    if (r.duplicate_of != 0)
        out.add("duplicate", r.record,
                format("the name %s repeats record %d: restore always finds record %d", name.c_str(),
                       r.duplicate_of, r.duplicate_of));
    if (!r.reachable) return;

    const std::string file = quoted(r.name);
    const long long size = r.data_size;
    switch (r.data) {
        case Data::blank:
            out.add("data-file-blank", r.record,
                    "the data file name is blank: restore takes the next command-line argument for it, or "
                    "asks for a name");
            break;
        case Data::catalogue:
            out.add("data-file-is-catalogue", r.record,
                    format("the data file %s is the catalogue, which is connected already: restore's open "
                           "of the data file fails",
                           file.c_str()));
            break;
        case Data::device:
            out.add("data-file-device", r.record,
                    format("the data file %s names a device, which cannot be opened for direct access: "
                           "restore's open of the data file fails",
                           file.c_str()));
            break;
        case Data::missing:
            out.add("data-file-missing", r.record,
                    format("the data file %s does not exist: restore's open of the data file fails",
                           file.c_str()));
            break;
        case Data::unreadable:
        case Data::read_error:
            out.add("data-file-unreadable", r.record,
                    format("the data file %s cannot be read (%s): restore's recount fails", file.c_str(),
                           r.data == Data::read_error ? "read error" : r.data_error.c_str()));
            break;
        case Data::present:
            break;
    }
    if (!r.nwrec_valid())
        out.add("nwrec-range", r.record,
                format("nwrec is %d: a record length of %d bytes, outside 1 to %d: restore's open of the "
                       "data file fails",
                       r.e.nwrec, catalogue::data_record_length(r.e.nwrec), io::max_record_length));
    if (!r.empty_range() && r.first() < 1)
        out.add("record-below-one", r.record,
                format("the records run from baserec + 1 = %d to %d: restore's read of record %d fails",
                       r.first(), r.last(), r.first()));
    if (r.data == Data::present && r.nwrec_valid() && !r.empty_range()) {
        const std::int64_t length = catalogue::data_record_length(r.e.nwrec);
        const std::int64_t whole = r.data_size / length;
        if (whole < r.last())
            out.add("data-file-short", r.record,
                    format("the data file %s holds %lld bytes, %lld whole records of %lld bytes, but the "
                           "records run to %d: restore's read of record %lld ends with an end-of-file error",
                           file.c_str(), size, static_cast<long long>(whole), static_cast<long long>(length),
                           r.last(), static_cast<long long>(std::max<std::int64_t>(whole + 1, r.first()))));
    }
    if (r.counted && r.count != r.e.nflag)
        out.add(
            "stale-count", r.record,
            format("nflag is %d, but a recount gives %d: restore writes %d", r.e.nflag, r.count, r.count));
}

void check_entries(Catalogue& c) {
    bool rewrites = false;
    for (std::int32_t i = 0; i < c.rows; ++i) rewrites = rewrites || (rows[i].reachable && rows[i].counted);
    if (rewrites && !io::platform::os.writable(c.path.c_str()))
        c.findings.add(
            "catalogue-read-only", catalogue::header_record,
            "the catalogue cannot be written: restore ends with a write error at its first recount");
    for (std::int32_t i = 0; i < c.rows; ++i) check_entry(c, rows[i]);
}

std::string range_text(const Row& r) {
    if (r.empty_range()) return "none";
    return format("%d-%d", r.first(), r.last());
}

void write_text(const Catalogue& c, std::ostream& out) {
    out << "catalogue " << c.path << ": " << c.file.size << " bytes, " << c.file.size / record_length
        << " records of " << record_length << " bytes";
    if (!c.header) {
        out << '\n';
        return;
    }
    out << ", ndir " << c.ndir << '\n';
    if (c.rows == 0) return;
    out << format("  %6s  %-8s  %-18s  %-11s  %6s  %6s  %7s  %s\n", "record", "name", "data file", "records",
                  "nwrec", "nflag", "recount", "found");
    for (std::int32_t i = 0; i < c.rows; ++i) {
        const Row& r = rows[i];
        out << format("  %6d  %-8s  %-18s  %-11s  %6d  %6d  %7s  %s\n", r.record, quoted(name_of(r)).c_str(),
                      quoted(r.name).c_str(), range_text(r).c_str(), r.e.nwrec, r.e.nflag,
                      r.counted ? format("%d", r.count).c_str() : "-", r.reachable ? "yes" : "no");
    }
}

void write_json(const Catalogue& c, Json& json) {
    json.begin_object();
    json.string("subcommand", "catalogue");
    json.string("file", c.path);
    json.number("bytes", c.file.size);
    json.number("records", c.file.size / record_length);
    if (c.header)
        json.number("ndir", c.ndir);
    else
        json.null("ndir");
    json.begin_array("entries");
    for (std::int32_t i = 0; i < c.rows; ++i) {
        const Row& r = rows[i];
        json.begin_object();
        json.number("record", r.record);
        json.string("lfname", name_of(r));
        json.string("dfname", catalogue::chars_at(*r.rec, catalogue::entry::dfname));
        json.number("baserec", r.e.baserec);
        json.number("lastrec", r.e.lastrec);
        json.number("nwrec", r.e.nwrec);
        json.number("nflag", r.e.nflag);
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
    Catalogue c;
    c.path = path;
    std::string error;
    if (!open_read_only(path, c.file, error)) {
        err << "talix-inspect: cannot read " << path << ": " << error << '\n';
        return 2;
    }
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) c.dir = path.substr(0, slash == 0 ? 1 : slash);

    const std::int64_t want = std::min<std::int64_t>(c.file.size, sizeof catalogue_records);
    const std::int64_t got = read_at(c.file, 0, catalogue_records, want);
    if (got < 0) {
        close_file(c.file);
        err << "talix-inspect: cannot read " << path << ": read error\n";
        return 2;
    }
    if (got < want) c.file.size = got;
    c.header = got >= record_length;
    if (!c.header) {
        c.findings.add("header-short", catalogue::header_record,
                       format("the file holds %lld bytes, less than the %d-byte header: restore ends with an "
                              "end-of-file error before its first question",
                              static_cast<long long>(got), record_length));
    } else {
        c.ndir = catalogue::decode_ndir(catalogue_records[0]);
        check_header(c);
        c.rows = static_cast<std::int32_t>(got / record_length) - 1;
        for (std::int32_t i = 0; i < c.rows; ++i) {
            Row& r = rows[i];
            r = Row{};
            r.record = catalogue::first_entry_record + i;
            r.rec = &catalogue_records[i + 1];
            r.e = catalogue::decode_entry(*r.rec);
            r.in_dir = r.record <= std::int32_t{c.ndir} + 1;
        }
        find_reachable(c);
        recount_all(c);
        check_entries(c);
    }
    close_file(c.file);

    Json json(out);
    if (f == Format::json)
        write_json(c, json);
    else
        write_text(c, out);
    return finish_report(f, out, json, c.findings, "record");
}

}  // namespace inspect
