// The tool's reading of what each reception brought (the screen's reception
// reader) over the teletext PES of a recording: a minute of the full service,
// or the recording named on the command line, e.g. an hour written by
// long_recording. Watching the subtitle page, as subs does, and every page,
// as show and html do. Prints the time of one pass over all its PES.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/full_service.h"
#include "tools/teletext/screen/reception_reader.h"
#include "tools/ts/ts_reader.h"

namespace {

std::string recordingPath;  // empty: a minute of the full service

std::string TheRecording() {
    if (recordingPath.empty()) {
        std::ostringstream out;
        ttx::bench::WriteFullService(out, 60);
        return out.str();
    }
    std::ifstream in(recordingPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::vector<std::uint8_t>>& ThePes() {
    static const std::vector<std::vector<std::uint8_t>> pes = [] {
        const std::string recording = TheRecording();
        std::vector<std::vector<std::uint8_t>> found;
        ttx::ts::TsReader reader([&](std::uint16_t, std::span<const std::uint8_t> packet) {
            found.emplace_back(packet.begin(), packet.end());
        });
        reader.SetAutoTeletext(false);
        reader.SelectPid(ttx::bench::fullServicePid);
        reader.Feed(reinterpret_cast<const std::uint8_t*>(recording.data()), recording.size());
        reader.Finish();
        return found;
    }();
    return pes;
}

void Read(benchmark::State& state, std::int32_t watched) {
    const auto& pes = ThePes();
    std::int64_t receptions = 0;
    for (auto _ : state) {
        ttx::tool::ReceptionReader reader(watched, [&](const ttx::tool::ReceptionFacts& facts) {
            benchmark::DoNotOptimize(facts.rows);
            ++receptions;
        });
        for (const auto& packet : pes) reader.Feed(packet);
    }
    state.counters["PES"] = static_cast<double>(pes.size());
    state.counters["receptions"] =
        benchmark::Counter(static_cast<double>(receptions), benchmark::Counter::kAvgIterations);
}

void BenchReceptionsOfTheSubtitlePage(benchmark::State& state) {
    Read(state, ttx::bench::fullServiceSubtitlePage);
}
BENCHMARK(BenchReceptionsOfTheSubtitlePage)->Unit(benchmark::kMillisecond);

void BenchReceptionsOfEveryPage(benchmark::State& state) { Read(state, 0); }
BENCHMARK(BenchReceptionsOfEveryPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: reception_bench [benchmark options] [RECORDING.ts]\n");
        return 2;
    }
    if (argc == 2) recordingPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
