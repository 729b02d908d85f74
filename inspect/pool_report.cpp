#include "inspect/pool_report.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <string_view>

#include "inspect/letters.hpp"
#include "inspect/read_only_file.hpp"
#include "pool/layout.hpp"

namespace inspect {

namespace {

// No pool is longer than the words the pool routines address, so no more of
// a file is read.
constexpr std::int64_t max_image_bytes = 2 * std::int64_t{pool::max_mlen};
constexpr std::int32_t header_bytes = 2 * pool::hlen;
constexpr int shown_words = 4;  // of each block, in the directory table
constexpr std::int32_t max_entries = (pool::max_mlen - pool::hlen) / pool::elen;

std::byte image_bytes[max_image_bytes];

enum class State { live, marked, free };

struct Row {
    std::int32_t n = 0, word = 0;
    pool::Name name{};
    std::int64_t base = 0;
    std::int32_t length = 0;
    State state = State::live;
    int shown = 0;
    std::int16_t first[shown_words] = {};
};

Row rows[max_entries];
std::int32_t row_index[max_entries];

std::string_view name_view(const pool::Name& n) { return {n.data(), n.size()}; }

bool all_nul(const pool::Name& n) {
    return std::all_of(n.begin(), n.end(), [](char c) { return c == 0; });
}

const char* state_name(State s) {
    switch (s) {
        case State::live:
            return "live";
        case State::marked:
            return "marked";
        case State::free:
            break;
    }
    return "free";
}

struct Pool {
    std::string path;
    std::int64_t size = 0;
    pool::Image image;
    bool header = false;  // the file holds the whole header
    std::int32_t entries = 0;
    Findings findings;
};

// Invariant 1, and the header against the file it lies in.
void check_header(Pool& p) {
    const pool::Image& im = p.image;
    const std::int64_t words = p.size / 2;
    if (p.size % 2 != 0)
        p.findings.add("odd-length", words + 1,
                       format("the file ends inside word %lld: it holds %lld bytes",
                              static_cast<long long>(words + 1), static_cast<long long>(p.size)));
    if (p.size > max_image_bytes)
        p.findings.add("file-too-long", pool::max_mlen + 1,
                       format("the file holds %lld words, more than the %d of the longest pool; only the "
                              "first %d are examined",
                              static_cast<long long>(words), pool::max_mlen, pool::max_mlen));
    if (im.hlen() != pool::hlen)
        p.findings.add("hlen", pool::at::hlen, format("hlen is %d, not %d", im.hlen(), pool::hlen));
    if (im.mlen() < pool::min_mlen || im.mlen() > pool::max_mlen)
        p.findings.add("mlen-range", pool::at::mlen,
                       format("mlen is %d, outside %d to %d", im.mlen(), pool::min_mlen, pool::max_mlen));
    if (2 * std::int64_t{im.mlen()} > p.size)
        p.findings.add("mlen-file-size", pool::at::mlen,
                       format("mlen is %d words, but the file holds only %lld words (%lld bytes): the end of "
                              "the pool, with its directory, is missing",
                              im.mlen(), static_cast<long long>(words), static_cast<long long>(p.size)));
    else if (2 * std::int64_t{im.mlen()} < p.size)
        p.findings.add(
            "mlen-file-size", pool::at::mlen,
            format("mlen is %d words, but the file holds %lld words (%lld bytes): what follows "
                   "word %d is not part of the pool",
                   im.mlen(), static_cast<long long>(words), static_cast<long long>(p.size), im.mlen()));
    if (im.elen() != pool::elen)
        p.findings.add("elen", pool::at::elen, format("elen is %d, not %d", im.elen(), pool::elen));
    if (im.cpw() != pool::cpw)
        p.findings.add("cpw", pool::at::cpw, format("cpw is %d, not %d", im.cpw(), pool::cpw));
    if (im.wpn() != pool::wpn)
        p.findings.add("wpn", pool::at::wpn, format("wpn is %d, not %d", im.wpn(), pool::wpn));
}

void first_words(const Pool& p, Row& r) {
    const std::int64_t last_word = std::min<std::int64_t>(p.image.mlen(), p.size / 2);
    for (std::int64_t w = r.base; w < r.base + r.length && r.shown < shown_words; ++w) {
        if (w < 1 || w > last_word) break;
        r.first[r.shown++] = p.image.word(static_cast<std::int32_t>(w));
    }
}

// The directory, entry 1 at the end of the pool down to the free entry, with
// each block's base following from the lengths before it.
void walk_directory(Pool& p) {
    const pool::Image& im = p.image;
    const std::int32_t mlen = im.mlen(), nent = im.nent();
    if (!im.laid_out()) {
        p.findings.add("not-laid-out", pool::at::hlen,
                       "hlen, elen or mlen is not what a laid-out pool holds: the pool routines would take "
                       "this pool for one that is not laid out, and the directory is not examined");
        return;
    }
    // A file too short for its mlen has been reported; its directory is not there to walk.
    if (2 * std::int64_t{mlen} > p.size) return;
    const std::int32_t fit = (mlen - pool::hlen) / pool::elen;
    if (nent < 1 || nent > fit) {
        p.findings.add("nent-range", pool::at::nent,
                       format("nent is %d: a directory of 1 to %d entries fits between the header and "
                              "word %d",
                              nent, fit, mlen));
        return;
    }
    p.entries = nent;
    std::int64_t base = im.base(1);
    for (std::int32_t n = 1; n <= nent; ++n) {
        Row& r = rows[n - 1];
        r = Row{};
        r.n = n;
        r.word = im.entry_word(n);
        r.name = im.entry_name(n);
        r.length = im.entry_length(n);
        r.base = base;
        const std::int32_t v = im.quad(r.word + pool::entry::name);
        r.state = n == nent ? State::free : v > 0 ? State::live : State::marked;
        first_words(p, r);
        base += r.length;
    }
}

void check_blocks(Pool& p) {
    const pool::Image& im = p.image;
    const std::int32_t nent = p.entries;
    const std::int64_t bottom = pool::below_directory(im.mlen(), pool::elen, nent);
    std::int32_t marked = 0;
    std::int64_t reclaimable = 0;
    for (std::int32_t n = 1; n <= nent; ++n) {
        const Row& r = rows[n - 1];
        const std::int32_t length_word = r.word + pool::entry::length;
        const std::int64_t end = r.base + r.length - 1;
        if (r.state == State::free) {
            if (!all_nul(r.name))
                p.findings.add("free-entry-name", r.word,
                               format("the lowest entry, %d, is the free entry, but its name is %s, not six "
                                      "NUL bytes",
                                      n, quoted(name_view(r.name)).c_str()));
            if (r.base + r.length != bottom + 1)
                p.findings.add(
                    "free-space", length_word,
                    format("the free block runs from word %lld for %d words, to word %lld, but the "
                           "directory begins at word %lld",
                           static_cast<long long>(r.base), r.length, static_cast<long long>(end),
                           static_cast<long long>(bottom + 1)));
            continue;
        }
        if (r.state == State::marked) {
            ++marked;
            reclaimable += std::int64_t{r.length} + pool::elen;
        }
        if (r.length < 0)
            p.findings.add(
                "negative-length", length_word,
                format("entry %d's block has the length %d: it overlaps the blocks before it", n, r.length));
        else if (r.base < pool::first_base || end > bottom)
            p.findings.add("block-outside", length_word,
                           format("entry %d's block, words %lld to %lld, lies outside words %d to %lld, "
                                  "between the header and the directory",
                                  n, static_cast<long long>(r.base), static_cast<long long>(end),
                                  pool::first_base, static_cast<long long>(bottom)));
    }
    const Row& free_row = rows[nent - 1];
    if (im.nfree() != marked + 1)
        p.findings.add("nfree", pool::at::nfree,
                       format("nfree is %d, but it should be %d: the free entry and the entries marked for "
                              "removal (%d)",
                              im.nfree(), marked + 1, marked));
    const std::int64_t accounted = free_row.length + reclaimable;
    if (im.mfree() != accounted)
        p.findings.add("mfree", pool::at::mfree,
                       format("mfree is %d, but the free entry and the entries marked for removal account "
                              "for %lld words",
                              im.mfree(), static_cast<long long>(accounted)));
}

// Live names that a lookup can never reach: one that repeats an earlier
// entry's name, and one that the search can match with no name at all.
void check_names(Pool& p) {
    std::int32_t live = 0;
    for (std::int32_t n = 1; n < p.entries; ++n) {
        const Row& r = rows[n - 1];
        if (r.state != State::live) continue;
        const auto* b = reinterpret_cast<const unsigned char*>(r.name.data());
        bool searchable = b[0] != 0;
        for (int i = 0; i < pool::name_bytes; ++i)
            searchable = searchable && pool::name_bytes_match(b[i], b[i]);
        if (!searchable) {
            p.findings.add("name-unreachable", r.word,
                           format("entry %d's name %s %s: the directory search never finds it", n,
                                  quoted(name_view(r.name)).c_str(),
                                  b[0] == 0 ? "begins with NUL, which asks for the current block"
                                            : "holds a byte of 128 or above"));
            continue;
        }
        row_index[live++] = n - 1;
    }
    std::stable_sort(row_index, row_index + live,
                     [](std::int32_t a, std::int32_t b) { return rows[a].name < rows[b].name; });
    // In a run of equal names, lowest entry number first, the first is the one found.
    std::int32_t j = 0;
    for (std::int32_t i = 1; i < live; ++i) {
        if (rows[row_index[i]].name != rows[row_index[j]].name) {
            j = i;
            continue;
        }
        const Row& r = rows[row_index[i]];
        p.findings.add("duplicate-name", r.word,
                       format("entry %d repeats the name %s of entry %d: a lookup always finds entry %d", r.n,
                              quoted(name_view(r.name)).c_str(), rows[row_index[j]].n, rows[row_index[j]].n));
    }
}

// Invariant 6: a current block's record names a real block's entry.
void check_current_block(Pool& p) {
    const pool::Image& im = p.image;
    if (im.lbase() == 0) return;
    const std::int32_t lpos = im.lpos();
    const Row* hit = nullptr;
    for (std::int32_t n = 1; n <= p.entries; ++n)
        if (rows[n - 1].word == lpos) hit = &rows[n - 1];
    if (!hit || hit->state == State::free) {
        p.findings.add("lpos", pool::at::lpos,
                       format("lbase is %d, so there is a current block, but lpos, %d, is not the first word "
                              "of a block's entry",
                              im.lbase(), lpos));
        return;
    }
    if (im.lbase() != hit->base)
        p.findings.add("lbase", pool::at::lbase,
                       format("lbase is %d, but the block of entry %d, at lpos, begins at word %lld",
                              im.lbase(), hit->n, static_cast<long long>(hit->base)));
    if (im.lname() != hit->name)
        p.findings.add(
            "lname", pool::at::lname,
            format("lname is %s, but entry %d, at lpos, is named %s", quoted(name_view(im.lname())).c_str(),
                   hit->n, quoted(name_view(hit->name)).c_str()));
}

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
        std::string words =
            h.words == 1 ? format("word %d", h.word) : format("words %d-%d", h.word, h.word + 1);
        out << format("  %-6s %11lld  %s\n", h.name, static_cast<long long>(h.value), words.c_str());
    }
    out << format("  %-6s %s  words %d-%d\n", "lname",
                  padded(quoted(name_view(im.lname())), 11, false).c_str(), pool::at::lname,
                  pool::at::lname + 2);
    if (p.entries == 0) return;
    out << "directory:\n";
    out << format("  %5s %6s  %-10s %-6s %11s %11s  %s\n", "entry", "word", "name", "state", "base", "length",
                  "first words");
    for (std::int32_t n = 1; n <= p.entries; ++n) {
        const Row& r = rows[n - 1];
        // The free entry's name of six NUL bytes is shown as "-".
        const std::string name = all_nul(r.name) ? "-" : quoted(name_view(r.name));
        std::string line = format("  %5d %6d  %s %-6s %11lld %11d ", r.n, r.word, padded(name, 10).c_str(),
                                  state_name(r.state), static_cast<long long>(r.base), r.length);
        for (int i = 0; i < r.shown; ++i) line += format(" %d", r.first[i]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

void write_json(const Pool& p, Json& json) {
    const pool::Image& im = p.image;
    json.begin_object();
    json.string("subcommand", "pool");
    json.string("file", p.path);
    json.number("bytes", p.size);
    if (!p.header) {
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
        json.bytes("lname", name_view(im.lname()));
        json.end_object();
    }
    json.begin_array("directory");
    for (std::int32_t n = 1; n <= p.entries; ++n) {
        const Row& r = rows[n - 1];
        json.begin_object();
        json.number("entry", r.n);
        json.number("word", r.word);
        json.bytes("name", name_view(r.name));
        json.string("state", state_name(r.state));
        json.number("base", r.base);
        json.number("length", r.length);
        json.begin_array("first_words");
        for (int i = 0; i < r.shown; ++i) json.number({}, r.first[i]);
        json.end_array();
        json.end_object();
    }
    json.end_array();
}

}  // namespace

int report_pool(const std::string& path, Format f, std::ostream& out, std::ostream& err) {
    ReadOnlyFile file;
    std::string error;
    if (!open_given(path, file, error)) {
        err << "talix-inspect: cannot read " << path << ": " << error << '\n';
        return 2;
    }
    const std::int64_t want = std::min(file.size, max_image_bytes);
    const std::int64_t got = read_at(file, 0, image_bytes, want);
    close_file(file);
    if (got < 0) {
        err << "talix-inspect: cannot read " << path << ": read error\n";
        return 2;
    }

    Pool p;
    p.path = path;
    // The size that was read, in case the file changed since it was opened.
    p.size = got < want ? got : file.size;
    p.image.bytes = std::span<const std::byte>(image_bytes, static_cast<std::size_t>(got));
    p.header = p.size >= header_bytes;
    if (!p.header) {
        p.findings.add("header-short", p.size / 2 + 1,
                       format("the file holds %lld bytes, less than the %d-word header",
                              static_cast<long long>(p.size), pool::hlen));
    } else {
        check_header(p);
        walk_directory(p);
        if (p.entries > 0) {
            check_blocks(p);
            check_names(p);
            check_current_block(p);
        }
    }

    Json json(out);
    if (f == Format::json)
        write_json(p, json);
    else
        write_text(p, out);
    return finish_report(f, out, json, p.findings, "word");
}

}  // namespace inspect
