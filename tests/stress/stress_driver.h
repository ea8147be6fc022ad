// The host's calling thread in the stress test: random operations, drawn
// from a seeded generator, on the module's exports while the demultiplexer
// plays at full speed, each checked against what the module promises.
#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "charsets/char_table.h"
#include "tests/stress/stress_channels.h"
#include "tests/stress/stress_host.h"

namespace ttx::test {

struct OperationCounts {
    std::int64_t channelChanges = 0;
    std::int64_t refusedOpens = 0;
    std::int64_t closes = 0;  // channels without a teletext PID, or none
    std::int64_t stops = 0;
    std::int64_t enables = 0;
    std::int64_t fetches = 0;
    std::int64_t pagesFound = 0;
    std::int64_t subInfos = 0;
    std::int64_t fetchesChecked = 0;  // against their epoch's notifications
};

class StressDriver {
  public:
    // Starts with the notifications in the host's first notification window
    // and the identity table.
    StressDriver(StressHost& host, const std::vector<StressChannel>& channels, std::uint32_t seed);

    // One operation and its checks; failures go to GoogleTest.
    void Step();
    // Stops the module and checks that it holds no memory and no page.
    void Finish();

    const OperationCounts& Counts() const { return counts; }
    // Operations done so far, for a watchdog on another thread.
    const std::atomic<std::int64_t>& Progress() const { return progress; }

  private:
    // A number from 0 to below - 1.
    std::size_t Draw(std::size_t below);
    void ChangeChannel();
    void CloseChannel();
    void Stop();
    void Enable();
    void Fetch();
    void CheckSubInfo();
    // After an export that ended the worker of the current epoch: every
    // page fetched during the epoch must have been announced in it.
    void EndEpoch();
    void TakeHostProblems();

    StressHost& host;
    const std::vector<StressChannel>& channels;
    std::mt19937 random;
    const StressChannel* current = nullptr;  // while a channel is set up
    const CharTable* pageTable = nullptr;    // as the last enable chose it
    std::uint32_t epoch = 0;
    std::vector<std::uint32_t> fetched;  // codes found during this epoch
    OperationCounts counts;
    std::atomic<std::int64_t> progress{0};
};

}  // namespace ttx::test
