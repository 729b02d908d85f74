// Fuzz target: the pool report over any bytes as a save file, in both forms.
#include "fuzz/inspect_files.hpp"
#include "inspect/pool_report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inspect;
    const std::string path = fuzz::put_file("POOL.SAV", {reinterpret_cast<const char*>(data), size});
    fuzz::expect_report(report_pool(path, Format::text, fuzz::nowhere(), fuzz::nowhere()));
    fuzz::expect_report(report_pool(path, Format::json, fuzz::nowhere(), fuzz::nowhere()));
    return 0;
}
