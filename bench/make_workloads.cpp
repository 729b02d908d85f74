// make_workloads SEED DIRECTORY [QUARTERS]: writes the benchmark workloads
// into DIRECTORY, the same bytes for the same seed, at QUARTERS (1 to 4,
// default 4) quarters of the full sizes given here:
//   recount/    given.DRC, the catalogue to copy to TALIX.DRC before a run,
//               with one entry over BIG.DAT (32767 records of 200 words,
//               about a third flagged), answers.txt naming it, expected.DRC,
//               the catalogue as a correct recount leaves it, and
//               records.txt, the number of records;
//   questions/  given.DRC with 10 000 entries over 100 small data files,
//               answers.txt naming every entry once in a shuffled order,
//               expected.DRC, and scanned.txt, the catalogue bytes that the
//               searches of all answers read;
//   pages/      d.dat of 1 000 000 plain lines and an end line, and
//               lines.txt, the number of console lines demo shows for it;
//   codepage/   the same for demo with TALIX_CODEPAGE=852: plain/, whose
//               every sixteenth line has its c, s and z as code page 852's
//               č, š and ž, and dense/, of words of those three letters
//               alone; each with table.bin, code page 852's UTF-8 bytes
//               (four a byte, then their counts) for the floor;
//   inspect/    TALIX.DRC with 32 767 entries, the most restore can search,
//               over 16 data files of 2048 records, every count right, for
//               talix-inspect, and entries.txt, the number of entries.
// Every count restore is to write starts wrong (-1), so a run that rewrote
// nothing, or counted wrongly, fails its check; the inspector's catalogue is
// sound, so a run that finds anything in it fails.
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "restore/fixture.hpp"

namespace {

constexpr std::int16_t flag_word = -1;
constexpr std::int16_t wrong_count = -1;

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::cerr << "make_workloads: cannot write " << path << "\n";
        std::exit(1);
    }
}

// First words of n records: about one in three flagged, the others words
// that look close to a flag but are not one.
std::vector<std::int16_t> first_words(std::mt19937& rng, int n, std::int16_t& flagged) {
    static constexpr std::int16_t near_misses[] = {0, 1, -2, 0x7FFF, 255};
    std::uniform_int_distribution<int> pick(0, 2), miss(0, 4);
    std::vector<std::int16_t> words;
    flagged = 0;
    for (int i = 0; i < n; ++i) {
        bool flag = pick(rng) == 0;
        words.push_back(flag ? flag_word : near_misses[miss(rng)]);
        flagged = static_cast<std::int16_t>(flagged + flag);
    }
    return words;
}

// Numbered names: E0000 .. E9999, D00.DAT .. D99.DAT.
std::string numbered(const char* format, int i) {
    char text[16];
    std::snprintf(text, sizeof text, format, i);
    return text;
}
std::string name_of(int i) { return numbered("E%04d", i); }
std::string data_name(int f) { return numbered("D%02d.DAT", f); }

void make_recount(std::mt19937& rng, const std::filesystem::path& dir, int quarters) {
    std::filesystem::create_directories(dir);
    const int records = 8192 * quarters - 1;  // at most the largest record number an entry holds
    constexpr std::int16_t nwrec = 200;
    std::int16_t flagged = 0;
    std::vector<std::int16_t> words = first_words(rng, records, flagged);
    fixture::Entry e{.lfname = "BIG  %",
                     .dfname = "BIG.DAT",
                     .baserec = 0,
                     .lastrec = static_cast<std::int16_t>(records),
                     .nwrec = nwrec,
                     .nflag = wrong_count};
    write_file(dir / "given.DRC", fixture::catalogue_image(1, {e}));
    e.nflag = flagged;
    write_file(dir / "expected.DRC", fixture::catalogue_image(1, {e}));
    write_file(dir / "BIG.DAT", fixture::data_file(nwrec, words));
    write_file(dir / "answers.txt", "BIG\r\n");
    write_file(dir / "records.txt", std::to_string(records) + "\n");
}

void make_questions(std::mt19937& rng, const std::filesystem::path& dir, int quarters) {
    std::filesystem::create_directories(dir);
    const int entries = 2500 * quarters;
    constexpr int data_files = 100, records_per_file = 100, range = 10;
    constexpr std::int16_t nwrec = 16;
    std::vector<std::vector<std::int16_t>> data(data_files);
    for (int f = 0; f < data_files; ++f) {
        std::int16_t unused = 0;
        data[f] = first_words(rng, records_per_file, unused);
        write_file(dir / data_name(f), fixture::data_file(nwrec, data[f]));
    }
    std::uniform_int_distribution<int> start(0, records_per_file - range);
    std::vector<fixture::Entry> given, expected;
    for (int i = 0; i < entries; ++i) {
        int f = i % data_files, base = start(rng);
        auto flagged = static_cast<std::int16_t>(
            std::count(data[f].begin() + base, data[f].begin() + base + range, flag_word));
        fixture::Entry e{.lfname = name_of(i) + "%",
                         .dfname = data_name(f),
                         .baserec = static_cast<std::int16_t>(base),
                         .lastrec = static_cast<std::int16_t>(base + range),
                         .nwrec = nwrec,
                         .nflag = wrong_count};
        given.push_back(e);
        e.nflag = flagged;
        expected.push_back(e);
    }
    write_file(dir / "given.DRC", fixture::catalogue_image(entries, given));
    write_file(dir / "expected.DRC", fixture::catalogue_image(entries, expected));

    std::vector<int> order(entries);
    for (int i = 0; i < entries; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::string answers;
    std::int64_t scanned = 0;
    for (int i : order) {
        answers += name_of(i) + "\r\n";
        scanned += std::int64_t{i + 1} * 40;  // records 2 .. i + 2
    }
    write_file(dir / "answers.txt", answers);
    write_file(dir / "scanned.txt", std::to_string(scanned) + "\n");
}

// The letters a page's lines are made of; every `lettered`-th line (none
// when 0) has its c, s and z as code page 852's č, š and ž.
struct Letters {
    std::string_view alphabet;
    int lettered;
};
constexpr Letters plain_letters{"abcdefghijklmnopqrstuvwxyz", 0};

char in_code_page_852(char c) {
    switch (c) {
        case 'c':
            return '\x9F';
        case 's':
            return '\xE7';
        case 'z':
            return '\xA7';
        default:
            return c;
    }
}

// Text: words of letters, commas and full stops that never follow a
// blank, so no line holds a pause marker. Lengths 0 to 100, so some lines
// are longer than the 80 columns that are shown.
void make_pages(std::mt19937& rng, const std::filesystem::path& dir, int quarters,
                Letters letters = plain_letters) {
    std::filesystem::create_directories(dir);
    const int lines = 250000 * quarters;
    std::uniform_int_distribution<int> length(0, 100), word(1, 9),
        letter(0, static_cast<int>(letters.alphabet.size()) - 1), mark(0, 9);
    std::string file;
    file.reserve(lines * 54);
    for (int l = 0; l < lines; ++l) {
        std::string line;
        int n = length(rng);
        while (static_cast<int>(line.size()) < n) {
            if (!line.empty()) line += ' ';
            for (int k = word(rng); k > 0; --k)
                line += letters.alphabet[static_cast<std::size_t>(letter(rng))];
            int m = mark(rng);
            if (m == 0) line += ',';
            if (m == 1) line += '.';
        }
        line.resize(static_cast<std::size_t>(n));
        if (line.starts_with("$$$")) line[0] = 'x';
        if (letters.lettered && l % letters.lettered == 0)
            std::transform(line.begin(), line.end(), line.begin(), in_code_page_852);
        file += line;
        file += "\r\n";
    }
    file += "$$$ end of the pages\r\n";
    write_file(dir / "d.dat", file);
    // The banner, every plain line, the stop message, and the empty line that
    // a stop made while a line is open leaves.
    write_file(dir / "lines.txt", std::to_string(lines + 3) + "\n");
}

// Code page 852's bytes in UTF-8, as the system converts them.
void write_table_852(const std::filesystem::path& path) {
    iconv_t cd = iconv_open("UTF-8", "CP852");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "make_workloads: the system does not convert code page 852\n";
        std::exit(1);
    }
    std::string bytes(256 * 4, '\0'), lengths(256, '\0');
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b), *from = &in, *to = bytes.data() + 4 * b;
        std::size_t left = 1, room = 4;
        if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) {
            std::cerr << "make_workloads: code page 852 has no byte " << b << "\n";
            std::exit(1);
        }
        lengths[static_cast<std::size_t>(b)] = static_cast<char>(4 - room);
    }
    iconv_close(cd);
    write_file(path, bytes + lengths);
}

void make_code_page_pages(std::mt19937& rng, const std::filesystem::path& dir, int quarters) {
    make_pages(rng, dir / "plain", quarters, {plain_letters.alphabet, 16});
    make_pages(rng, dir / "dense", quarters, {"csz", 1});
    write_table_852(dir / "plain" / "table.bin");
    write_table_852(dir / "dense" / "table.bin");
}

// Entry i takes 100 records from record (7 i) mod 1948 + 1 of data file
// i mod 16, where every third record is flagged.
void make_inspect(const std::filesystem::path& dir, int quarters) {
    std::filesystem::create_directories(dir);
    const int entries = 8192 * quarters - 1, files = 16, records = 2048, range = 100;
    constexpr std::int16_t nwrec = 8;
    std::vector<std::int16_t> words(records);
    for (int r = 0; r < records; ++r) words[r] = r % 3 == 0 ? flag_word : 0;
    for (int f = 0; f < files; ++f)
        write_file(dir / numbered("D%d.DAT", f), fixture::data_file(nwrec, words));
    std::vector<fixture::Entry> catalogue;
    for (int i = 0; i < entries; ++i) {
        const int base = (i * 7) % (records - range);
        auto flagged = static_cast<std::int16_t>(
            std::count(words.begin() + base, words.begin() + base + range, flag_word));
        catalogue.push_back({.lfname = numbered("%05d", i) + "%",
                             .dfname = numbered("D%d.DAT", i % files),
                             .baserec = static_cast<std::int16_t>(base),
                             .lastrec = static_cast<std::int16_t>(base + range),
                             .nwrec = nwrec,
                             .nflag = flagged});
    }
    write_file(dir / "TALIX.DRC", fixture::catalogue_image(static_cast<std::int16_t>(entries), catalogue));
    write_file(dir / "entries.txt", std::to_string(entries) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int quarters = argc == 4 ? std::atoi(argv[3]) : 4;
    if ((argc != 3 && argc != 4) || quarters < 1 || quarters > 4) {
        std::cerr << "usage: make_workloads SEED DIRECTORY [QUARTERS]\n";
        return 2;
    }
    std::mt19937 rng(static_cast<std::mt19937::result_type>(std::stoul(argv[1])));
    const std::filesystem::path dir = argv[2];
    make_recount(rng, dir / "recount", quarters);
    make_questions(rng, dir / "questions", quarters);
    make_pages(rng, dir / "pages", quarters);
    make_inspect(dir / "inspect", quarters);
    make_code_page_pages(rng, dir / "codepage", quarters);
    return 0;
}
