// The tool's transport-stream reader over a minute of the full service, fed
// in 1 MiB blocks as the tool reads a file: bytes of transport stream per
// second, with the teletext PES handed to a handler that only counts them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "bench/full_service.h"
#include "tools/ts/ts_reader.h"

namespace {

const std::string& TheRecording() {
    static const std::string bytes = [] {
        std::ostringstream out;
        ttx::bench::WriteFullService(out, 60);
        return out.str();
    }();
    return bytes;
}

void Read(benchmark::State& state, bool autoTeletext) {
    const std::string& recording = TheRecording();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(recording.data());
    constexpr std::size_t block = 1 << 20;
    std::int64_t pesCount = 0;
    for (auto _ : state) {
        ttx::ts::TsReader reader([&](std::uint16_t, std::span<const std::uint8_t> pes) {
            benchmark::DoNotOptimize(pes.data());
            ++pesCount;
        });
        if (!autoTeletext) {
            // As the tool plays: only the chosen PID is assembled.
            reader.SetAutoTeletext(false);
            reader.SelectPid(ttx::bench::fullServicePid);
        }
        for (std::size_t at = 0; at < recording.size(); at += block) {
            reader.Feed(bytes + at, std::min(block, recording.size() - at));
        }
        reader.Finish();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(recording.size()));
    state.counters["PES/s"] =
        benchmark::Counter(static_cast<double>(pesCount), benchmark::Counter::kIsRate);
}

// The tool's playback: PSI followed, the teletext PID selected.
void BenchTsReaderSelectedPid(benchmark::State& state) { Read(state, false); }
BENCHMARK(BenchTsReaderSelectedPid)->Unit(benchmark::kMillisecond);

// The survey's reading: teletext PIDs found from the PMT and from their PES.
void BenchTsReaderAutoTeletext(benchmark::State& state) { Read(state, true); }
BENCHMARK(BenchTsReaderAutoTeletext)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
