// Writing a declaration file: one million lines of 100 characters (a few accented letters in
// each, as the registers' descriptions carry) through the Windows-1252 conversion, with CRLF.

#include "textfile/TextFile.h"
#include "textfile/Windows1252.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string sampleLine()
{
    // 100 characters: 96 before the tail, of which three take more than one byte in UTF-8.
    std::string line = "|C170|1|000123|PARAFUSO SEXTAVADO AÇO INOX M8 – CAIXA|10,00000|UN|1500,00|";
    const auto characters = [](const std::string& s) {
        std::size_t n = 0;
        for (const char c : s)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    };
    while (characters(line) < 96)
        line += "9";
    return line + "ção|";
}

void BM_WriteMillionLines(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelvo_bench_textfile_" + std::to_string(::getpid())))
            .string();
    const std::string line = sampleLine();
    const int lines = 1000000;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        textfile::TextFile out(path);
        for (int i = 0; i < lines; ++i)
            out.writeLine(line);
        out.close();
        bytes = out.bytesWritten();
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_WriteMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertLine(benchmark::State& state)
{
    const std::string line = sampleLine();
    std::string out;
    for (auto _ : state) {
        out.clear();
        textfile::appendWindows1252(line, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(line.size()) * state.iterations());
}
BENCHMARK(BM_ConvertLine);

} // namespace

BENCHMARK_MAIN();
