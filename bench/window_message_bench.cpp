// The POSIX stand-in's window messages, which carry the module's page-arrival
// notifications and subtitle texts to the host: a post to a window on a
// thread of its own, taken by its loop, and a send's round trip.
#include <benchmark/benchmark.h>

#include <atomic>

#include "platform/posix/stand_in_window.h"

namespace {

using namespace ttx;

class CountingWindow {
  public:
    CountingWindow()
        : window([this](std::uint32_t, platform::MessageParam, platform::MessageParam) {
              handled.fetch_add(1, std::memory_order_release);
              return 1;
          }) {}

    platform::WindowHandle Handle() const { return window.Handle(); }
    std::atomic<std::int64_t> handled{0};

  private:
    platform::StandInWindowThread window;
};

// Posts one after another, each handled on the window's thread; the figure
// includes the loop's taking every message. A post into a full queue fails
// and is tried again, so that the poster keeps the loop's pace.
void BenchPostWindowMessage(benchmark::State& state) {
    CountingWindow window;
    std::int64_t posted = 0;
    for (auto _ : state) {
        while (!platform::PostWindowMessage(window.Handle(), 0x8001, 100, 0)) {
        }
        ++posted;
    }
    while (window.handled.load(std::memory_order_acquire) < posted) {
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BenchPostWindowMessage)->UseRealTime();

// A send waits for the handler's result on the window's thread.
void BenchSendWindowMessage(benchmark::State& state) {
    CountingWindow window;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::SendWindowMessage(window.Handle(), 0x0400, 3, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BenchSendWindowMessage)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
