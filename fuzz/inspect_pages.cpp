// Fuzz target: the pages report over any bytes as a page file, in both forms.
#include "fuzz/inspect_files.hpp"
#include "inspect/pages_report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inspect;
    const std::string path = fuzz::put_file("d.dat", {reinterpret_cast<const char*>(data), size});
    fuzz::expect_report(report_pages(path, Format::text, fuzz::nowhere(), fuzz::nowhere()));
    fuzz::expect_report(report_pages(path, Format::json, fuzz::nowhere(), fuzz::nowhere()));
    return 0;
}
