/*
 * Builds test files from a line-based text description. parse turns entry and data lines into a
 * Description and stops at the first bad line; files then renders it as pairs of file name and
 * contents, the catalogue first. The catalogue goes through the same encoders as the program,
 * while data records are put together here byte by byte.
 */
#include "restore/fixture.hpp"

#include <limits>
#include <sstream>

#include "restore/catalogue_format.hpp"

namespace fixture {

namespace {

std::string bytes_of(const catalogue::Record& r) { return {r.bytes, sizeof r.bytes}; }

// Accepts a number only if it fills the whole text and fits 16 bits: 12x stops before the end and
// 40000 is too large. On failure word keeps its value.
bool to_word(const std::string& text, std::int16_t& word) {
    std::istringstream in(text);
    long v = 0;
    if (!(in >> v) || !in.eof() || v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return false;
    word = static_cast<std::int16_t>(v);
    return true;
}

bool parse_entry(std::istringstream& fields, Entry& e) {
    std::string name, base, last, nwrec, nflag;
    if (!(fields >> name >> e.dfname >> base >> last >> nwrec >> nflag) || name.size() > 5) return false;
    // Pads to five characters before the mark, so ABC becomes ABC, two blanks and the mark in
    // sixth place.
    e.lfname = name + std::string(5 - name.size(), ' ') + catalogue::name_mark;
    std::string extra;
    return to_word(base, e.baserec) && to_word(last, e.lastrec) && to_word(nwrec, e.nwrec) &&
           to_word(nflag, e.nflag) && !(fields >> extra);
}

bool parse_data(std::istringstream& fields, DataFile& d) {
    std::string nwrec, word;
    // A record needs at least one word, because data_file stores the flag word in its first two
    // bytes.
    if (!(fields >> d.name >> nwrec) || !to_word(nwrec, d.nwrec) || d.nwrec < 1) return false;
    while (fields >> word) {
        std::int16_t w = 0;
        if (!to_word(word, w)) return false;
        d.first_words.push_back(w);
    }
    return true;
}

}  // namespace

// The count is separate from the entries, so a header can be made that disagrees with them.
std::string catalogue_image(std::int16_t ndir, const std::vector<Entry>& entries) {
    catalogue::Record header{};
    catalogue::put_chars(header, {0, 22}, "TALIX catalogue header");
    // The two texts fill bytes 0 to 21 and 24 to 39, leaving 22 and 23 for the entry count.
    catalogue::put_chars(header, {24, 16}, "(not read here) ");
    catalogue::encode_ndir(ndir, header);
    std::string image = bytes_of(header);
    for (const Entry& e : entries) {
        catalogue::Record r{};
        catalogue::put_chars(r, catalogue::entry::kept, e.kept);
        catalogue::Entry fields;
        fields.lfname.assign(e.lfname);
        fields.dfname.assign(e.dfname);
        fields.lastrec = e.lastrec;
        fields.nwrec = e.nwrec;
        fields.nflag = e.nflag;
        fields.baserec = e.baserec;
        catalogue::encode_entry(fields, r);
        image += bytes_of(r);
    }
    return image;
}

std::string data_file(std::int16_t nwrec, const std::vector<std::int16_t>& first_words) {
    const auto length = static_cast<std::size_t>(catalogue::data_record_length(nwrec));
    std::string file;
    for (std::int16_t w : first_words) {
        // With this filler each later word of a record reads as -1, the flag value, so a count
        // that looked beyond the first word would come out wrong.
        std::string record(length, '\xFF');
        auto v = static_cast<std::uint16_t>(w);
        record[0] = static_cast<char>(v & 0xFF);
        record[1] = static_cast<char>(v >> 8);
        file += record;
    }
    return file;
}

bool parse(std::istream& in, Description& into, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string kind;
        // Blank lines and comments are skipped but still numbered, so an error names the line as
        // an editor shows it.
        if (!(fields >> kind) || kind[0] == '#') continue;
        // Stays false for an unknown kind, which is then reported like a malformed line.
        bool ok = false;
        if (kind == "entry") {
            Entry e;
            ok = parse_entry(fields, e);
            if (ok) into.entries.push_back(e);
        } else if (kind == "data") {
            DataFile d;
            ok = parse_data(fields, d);
            if (ok) into.data.push_back(d);
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": not an entry or data line: " + line;
            return false;
        }
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> files(const Description& d) {
    std::vector<std::pair<std::string, std::string>> all;
    all.emplace_back(std::string(catalogue::file_name),
                     catalogue_image(static_cast<std::int16_t>(d.entries.size()), d.entries));
    for (const DataFile& f : d.data) all.emplace_back(f.name, data_file(f.nwrec, f.first_words));
    return all;
}

}  // namespace fixture
