// Micro-benchmarks of the layer's hot paths: a direct-access record read, an
// integer-field read from a text file, and a console record write. They work
// in a folder of their own under the system's temporary folder; the console
// writes go to a sink put into the platform table, so what is timed is the
// layer, not the terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/detail/platform.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

constexpr io::Unit direct_unit{11};
constexpr io::Unit text_unit{24};
constexpr std::int32_t records = 10000, record_length = 40;
constexpr std::int32_t text_lines = 100000;

std::filesystem::path work_folder() {
    static std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "io_micro.XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::current_path(pattern);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void make_file(const char* name, const std::string& bytes) {
    std::ofstream(work_folder() / name, std::ios::binary) << bytes;
}

void BM_DirectRecordRead(benchmark::State& state) {
    make_file("records.dat", std::string(std::size_t{records} * record_length, 'r'));
    io::open(direct_unit, {.file = "records.dat", .access = io::Access::direct, .recl = record_length});
    char record[record_length];
    std::int32_t n = 0;
    for (auto _ : state) {
        io::read(io::record(direct_unit, n + 1), io::unformatted, io::bytes_into(record, record_length));
        benchmark::DoNotOptimize(record);
        n = (n + 1) % records;
    }
    io::close(direct_unit);
}
BENCHMARK(BM_DirectRecordRead);

// The same record again and again: every read starts a new pass.
void BM_DirectRecordReadSameRecord(benchmark::State& state) {
    make_file("records.dat", std::string(std::size_t{records} * record_length, 'r'));
    io::open(direct_unit, {.file = "records.dat", .access = io::Access::direct, .recl = record_length});
    char record[record_length];
    for (auto _ : state) {
        io::read(io::record(direct_unit, 7), io::unformatted, io::bytes_into(record, record_length));
        benchmark::DoNotOptimize(record);
    }
    io::close(direct_unit);
}
BENCHMARK(BM_DirectRecordReadSameRecord);

void BM_IntegerFieldRead(benchmark::State& state) {
    std::string text;
    for (std::int32_t i = 0; i < text_lines; ++i) text += "  " + std::to_string(10000 + i % 20000) + "\r\n";
    make_file("numbers.txt", text);
    io::open(text_unit, {.file = "numbers.txt", .status = io::OpenStatus::old});
    constexpr auto number = io::layout(io::integer(7));
    std::int32_t value = 0, line = 0;
    for (auto _ : state) {
        io::read(text_unit, number, value);
        benchmark::DoNotOptimize(value);
        if (++line == text_lines) {
            state.PauseTiming();
            io::rewind(text_unit);
            line = 0;
            state.ResumeTiming();
        }
    }
    io::close(text_unit);
}
BENCHMARK(BM_IntegerFieldRead);

long sink(int, const void*, std::size_t n) { return static_cast<long>(n); }
bool not_a_terminal(int) { return false; }

void BM_ConsoleRecordWrite(benchmark::State& state) {
    constexpr auto plain_line = io::layout(io::skip(1), io::chars(79));
    io::Chars<80> line;
    line.assign("A page line of ordinary text, as the presenter shows it, of some sixty columns.");
    for (auto _ : state) io::write(io::console_out, plain_line, line);
    state.SetBytesProcessed(state.iterations() * 81);
}
BENCHMARK(BM_ConsoleRecordWrite);

}  // namespace

int main(int argc, char** argv) {
    // The console is redirected output, as when pages go to a file; what it
    // writes is dropped.
    io::platform::os.is_terminal = not_a_terminal;
    io::platform::os.write = sink;
    work_folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    io::platform::os = io::platform::system_calls;
    std::filesystem::remove_all(work_folder());
    return 0;
}
