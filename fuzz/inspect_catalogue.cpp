// Fuzz target: the catalogue report over any bytes. The input is a catalogue
// and, behind it, one data file: its first two bytes (low byte first) give the
// catalogue's length, the data file "D.DAT" gets the rest, so entries naming
// "D.DAT" are recounted.
#include "fuzz/inspect_files.hpp"
#include "inspect/catalogue_report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inspect;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t split = size >= 2 ? data[0] | std::size_t{data[1]} << 8 : 0;
    const std::string_view rest = in.substr(std::min<std::size_t>(size, 2));
    split = std::min(split, rest.size());
    const std::string path = fuzz::put_file("TALIX.DRC", rest.substr(0, split));
    fuzz::put_file("D.DAT", rest.substr(split));
    fuzz::expect_report(report_catalogue(path, Format::text, fuzz::nowhere(), fuzz::nowhere()));
    fuzz::expect_report(report_catalogue(path, Format::json, fuzz::nowhere(), fuzz::nowhere()));
    return 0;
}
