// Micro-benchmarks of the layer's hot paths: a direct-access record read, an
// integer-field read from a text file, and a console record write; and the
// time from a delete of a file to the create of its successor. They work
// in a folder of their own under the system's temporary folder; the console
// writes go to a sink put into the platform table, so what is timed is the
// layer, not the terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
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
constexpr io::Unit save_unit{20};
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

// An old save file deleted by its name and a new one made under it, in a
// folder of `entries` other files, as memtes replaces its save file. The
// time is that of the close with deletion and the open that creates: from
// the delete's read of the folder to the create's, another process that
// makes the name in another case makes the create fail after the delete.
void BM_DeleteThenCreate(benchmark::State& state) {
    const std::string folder = "delete_" + std::to_string(state.range(0));
    std::filesystem::create_directory(work_folder() / folder);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        make_file((folder + "/F" + std::to_string(i)).c_str(), "");
    const std::string name = folder + "/POOL.SAV";
    make_file(name.c_str(), "old");
    const io::OpenSpec old{
        .file = name, .access = io::Access::direct, .status = io::OpenStatus::old, .recl = 2};
    const io::OpenSpec made{
        .file = name, .access = io::Access::direct, .status = io::OpenStatus::new_file, .recl = 2};
    for (auto _ : state) {
        io::open(save_unit, old);
        const auto start = std::chrono::steady_clock::now();
        io::close(save_unit, {.status = io::CloseStatus::remove});
        io::open(save_unit, made);
        const auto end = std::chrono::steady_clock::now();
        io::close(save_unit);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_DeleteThenCreate)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
