// The hand-off from PushRecord on a producer thread to ProcessRecord on the
// worker thread, with records of 1472 bytes (eight 184-byte TS payloads, a
// typical teletext PES): records and bytes per second, and the drops.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "intake/buffered_worker.h"

namespace {

constexpr std::int32_t recordLength = 1472;

class CountingWorker : public ttx::BufferedWorker {
  public:
    CountingWorker() : BufferedWorker("bench", 0) {}
    ~CountingWorker() override { StopWorker(); }
    void ProcessRecord(std::uint8_t* data, std::int32_t length, std::uint8_t) override {
        checksum += data[0] + data[length - 1];
        processed.fetch_add(1, std::memory_order_release);
    }
    std::atomic<std::int64_t> processed{0};
    std::uint64_t checksum = 0;
};

void BenchPushToProcess(benchmark::State& state) {
    CountingWorker worker;
    worker.StartWorker(100000, 10000);
    std::vector<std::uint8_t> record(recordLength, 0x47);
    std::int64_t pushed = 0;
    for (auto _ : state) {
        // A producer that keeps pace with the consumer, as a host's
        // demultiplexer does: it waits instead of overrunning the ring.
        while (pushed - worker.processed.load(std::memory_order_acquire) > 32) {
        }
        worker.PushRecord(record.data(), recordLength, 0);
        ++pushed;
    }
    while (worker.processed.load(std::memory_order_acquire) < pushed - worker.DroppedCount()) {
    }
    state.counters["dropped"] = worker.DroppedCount();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * recordLength);
}
BENCHMARK(BenchPushToProcess)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
