/*
 * Produces the whole report on a pool file: it reads the file, checks the header, walks and checks
 * the directory, then writes the result as text or JSON. Both writers take their values from the
 * same Pool and leave the findings to finish_report, which comes last and supplies the exit
 * status. A file without a whole header, or with a directory that could not be walked, is still
 * reported, with those parts left out or empty.
 */
#include "inspect/pool_report.hpp"

#include <cstdint>
#include <string_view>

#include "inspect/letters.hpp"
#include "inspect/pool_findings.hpp"
#include "inspect/pool_scan.hpp"

namespace inspect {

namespace {

// The free case leaves the switch for the return at the end, so the function returns a name on
// every path.
const char* state_name(BlockState s) {
    switch (s) {
        case BlockState::live:
            return "live";
        case BlockState::marked:
            return "marked";
        case BlockState::free:
            break;
    }
    return "free";
}

// One row of the printed header. words is 1 or 2 and decides whether a single word number or a
// pair is shown; value is wide enough for a field of either size.
struct HeaderField {
    const char* name;
    std::int32_t word;
    int words;
    std::int64_t value;
};

void write_text(const Pool& p, std::ostream& out) {
    const pool::Image& im = p.image;
    out << "pool file " << p.path << ": " << p.size << " bytes\n";
    if (!p.header) return;
    const HeaderField fields[] = {
        {"hlen", pool::at::hlen, 1, im.hlen()},    {"mlen", pool::at::mlen, 2, im.mlen()},
        {"nent", pool::at::nent, 2, im.nent()},    {"elen", pool::at::elen, 1, im.elen()},
        {"mfree", pool::at::mfree, 2, im.mfree()}, {"nfree", pool::at::nfree, 2, im.nfree()},
        {"cpw", pool::at::cpw, 1, im.cpw()},       {"wpn", pool::at::wpn, 1, im.wpn()},
        {"lpos", pool::at::lpos, 2, im.lpos()},    {"lbase", pool::at::lbase, 2, im.lbase()},
    };
    out << "header:\n";
    for (const HeaderField& h : fields) {
        // A field of two words at word 5 would be shown as "words 5-6".
        std::string words =
            h.words == 1 ? format("word %d", h.word) : format("words %d-%d", h.word, h.word + 1);
        out << format("  %-6s %11lld  %s\n", h.name, static_cast<long long>(h.value), words.c_str());
    }
    // Printed apart from the table because its value is text, not a number, and it spans three
    // words.
    out << format("  %-6s %s  words %d-%d\n", "lname",
                  padded(quoted(name_view(im.lname())), 11, false).c_str(), pool::at::lname,
                  pool::at::lname + 2);
    // Without rows the heading is dropped as well, instead of standing over an empty table.
    if (p.entries == 0) return;
    out << "directory:\n";
    out << format("  %5s %6s  %-10s %-6s %11s %11s  %s\n", "entry", "word", "name", "state", "base", "length",
                  "first words");
    for (std::int32_t n = 1; n <= p.entries; ++n) {
        const DirectoryRow& r = p.rows[n - 1];
        // The free entry's name of six NUL bytes is shown as "-".
        const std::string name = all_nul(r.name) ? "-" : quoted(name_view(r.name));
        std::string line = format("  %5d %6d  %s %-6s %11lld %11d ", r.n, r.word, padded(name, 10).c_str(),
                                  state_name(r.state), static_cast<long long>(r.base), r.length);
        // Fewer than shown_words numbers appear when the block is short or runs past the words
        // held. With none at all, the format above leaves a trailing space, which the loop below
        // strips.
        for (int i = 0; i < r.shown; ++i) line += format(" %d", r.first[i]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

// The outer object is opened here but not closed: report_pool hands the same Json on to
// finish_report, together with the findings.
void write_json(const Pool& p, Json& json) {
    const pool::Image& im = p.image;
    json.begin_object();
    json.string("subcommand", "pool");
    json.string("file", p.path);
    json.number("bytes", p.size);
    if (!p.header) {
        // The header key is present either way, and the directory below is then an empty array,
        // since no rows were walked.
        json.null("header");
    } else {
        json.begin_object("header");
        json.number("hlen", im.hlen());
        json.number("mlen", im.mlen());
        json.number("nent", im.nent());
        json.number("elen", im.elen());
        json.number("mfree", im.mfree());
        json.number("nfree", im.nfree());
        json.number("cpw", im.cpw());
        json.number("wpn", im.wpn());
        json.number("lpos", im.lpos());
        json.number("lbase", im.lbase());
        // Written as bytes, not as a string, because a name read from a damaged file can hold any
        // byte values.
        json.bytes("lname", name_view(im.lname()));
        json.end_object();
    }
    json.begin_array("directory");
    for (std::int32_t n = 1; n <= p.entries; ++n) {
        const DirectoryRow& r = p.rows[n - 1];
        json.begin_object();
        json.number("entry", r.n);
        json.number("word", r.word);
        // Unlike the text table, this gives the free entry's name as it stands, not as "-".
        json.bytes("name", name_view(r.name));
        json.string("state", state_name(r.state));
        json.number("base", r.base);
        json.number("length", r.length);
        json.begin_array("first_words");
        // Elements of an array have no key, hence the empty first argument.
        for (int i = 0; i < r.shown; ++i) json.number({}, r.first[i]);
        json.end_array();
        json.end_object();
    }
    json.end_array();
}

}  // namespace

int report_pool(const std::string& path, Format f, std::ostream& out, std::ostream& err) {
    // Its image and rows point into static buffers that read_pool and walk_directory fill, so one
    // report must finish before the next begins.
    Pool p;
    std::string error;
    // Nothing has gone to out by this point, so a failed read leaves no partial report there.
    if (!read_pool(path, p, error)) {
        err << "talix-inspect: cannot read " << path << ": " << error << '\n';
        return 2;
    }
    check_header(p);
    // The walk reads header fields and fills the rows that check_directory examines, so it needs a
    // whole header and has to come first.
    if (p.header) {
        walk_directory(p);
        check_directory(p);
    }

    // Made for either format, because finish_report takes it in both cases.
    Json json(out);
    if (f == Format::json)
        write_json(p, json);
    else
        write_text(p, out);
    return finish_report(f, out, json, p.findings, "word");
}

}  // namespace inspect
