// The tool's transport-stream reader over a minute of the full service, fed
// in 1 MiB blocks as the tool reads a file: bytes of transport stream per
// second, with the teletext PES handed to a handler that only counts them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

enum class Assembly {
    selectedPid,   // the chosen PID only, in the reader's buffer
    inBatches,     // the chosen PID only, in batches of the caller's
    autoTeletext,  // every teletext PID, from the PMT and from their PES
};

void Read(benchmark::State& state, Assembly assembly) {
    const std::string& recording = TheRecording();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(recording.data());
    constexpr std::size_t block = 1 << 20;
    constexpr std::size_t batchBytes = 128 << 10;
    constexpr std::uint16_t pid = ttx::bench::fullServicePid;
    std::int64_t pesCount = 0;
    // Kept from round to round, as the read-ahead thread reuses its batches.
    std::vector<std::uint8_t> batch;
    std::vector<std::uint8_t> previous;
    for (auto _ : state) {
        std::size_t used = 0;  // of the batch, up to the end of its last PES
        ttx::ts::TsReader reader([&](std::uint16_t, std::span<const std::uint8_t> pes) {
            benchmark::DoNotOptimize(pes.data());
            ++pesCount;
            if (assembly == Assembly::inBatches) {
                used = static_cast<std::size_t>(pes.data() + pes.size() - batch.data());
            }
        });
        if (assembly != Assembly::autoTeletext) reader.SetAutoTeletext(false);
        if (assembly == Assembly::selectedPid) reader.SelectPid(pid);
        if (assembly == Assembly::inBatches) reader.SelectPidInto(pid, batch);
        for (std::size_t at = 0; at < recording.size(); at += block) {
            reader.Feed(bytes + at, std::min(block, recording.size() - at));
            // As the read-ahead thread hands a full batch over and takes
            // back an older one.
            if (assembly == Assembly::inBatches && used >= batchBytes) {
                std::swap(batch, previous);
                reader.CarryOver(pid, previous);
                used = 0;
            }
        }
        reader.Finish();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(recording.size()));
    state.counters["PES/s"] =
        benchmark::Counter(static_cast<double>(pesCount), benchmark::Counter::kIsRate);
}

// The tool's playback: PSI followed, the teletext PID selected.
void BenchTsReaderSelectedPid(benchmark::State& state) { Read(state, Assembly::selectedPid); }
BENCHMARK(BenchTsReaderSelectedPid)->Unit(benchmark::kMillisecond);

// The same, its PES assembled in batches, as the read-ahead thread has them.
void BenchTsReaderInBatches(benchmark::State& state) { Read(state, Assembly::inBatches); }
BENCHMARK(BenchTsReaderInBatches)->Unit(benchmark::kMillisecond);

// The survey's reading: teletext PIDs found from the PMT and from their PES.
void BenchTsReaderAutoTeletext(benchmark::State& state) { Read(state, Assembly::autoTeletext); }
BENCHMARK(BenchTsReaderAutoTeletext)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
