// Builds catalogues and data files from a small table of entries and records,
// for the tests and for the bundled example. The bytes come from the same
// format code that restore reads them with.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// One catalogue entry. lfname is taken as its six bytes, mark included, so a
// table can hold names that no key can find.
struct Entry {
    std::string lfname;
    std::string dfname;
    std::int16_t baserec = 0;
    std::int16_t lastrec = 0;
    std::int16_t nwrec = 1;
    std::int16_t nflag = 0;
    std::string kept = "kept bytes";  // entry bytes 30 to 39
};

// The catalogue's bytes: a header carrying ndir, then one record per entry.
// The header's other bytes are not blank, so a tool that disturbed them shows.
std::string catalogue_image(std::int16_t ndir, const std::vector<Entry>& entries);

// A data file of records of nwrec words, one per first word given, in order.
// Every other word is -1, so only a tool that looks at the wrong word counts it.
std::string data_file(std::int16_t nwrec, const std::vector<std::int16_t>& first_words);

// The readable description of a catalogue and its data files (examples/catalogue.txt):
//   entry <name> <data file> <baserec> <lastrec> <nwrec> <nflag>
//   data <file> <nwrec> <first word of record 1> <first word of record 2> ...
// A name has at most five characters; the catalogue adds the mark. Blank
// lines and lines starting with "#" are comments.
struct DataFile {
    std::string name;
    std::int16_t nwrec = 1;
    std::vector<std::int16_t> first_words;
};
struct Description {
    std::vector<Entry> entries;
    std::vector<DataFile> data;
};

// False, with the line's number and what is wrong in error, for a line that
// is not one of the two kinds above.
bool parse(std::istream& in, Description& into, std::string& error);

// Every file of a description, catalogue first: name and bytes.
std::vector<std::pair<std::string, std::string>> files(const Description& d);

}  // namespace fixture
