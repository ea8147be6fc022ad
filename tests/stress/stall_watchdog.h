// Ends a test program that stops making progress: a deadlock would
// otherwise hold it until the test runner's time-out, with nothing said.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ttx::test {

class StallWatchdog {
  public:
    // Aborts the program when `progress` stays the same for `limit`.
    StallWatchdog(const std::atomic<std::int64_t>& progress, std::chrono::seconds limit);
    ~StallWatchdog();
    StallWatchdog(const StallWatchdog&) = delete;
    StallWatchdog& operator=(const StallWatchdog&) = delete;

  private:
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    std::thread thread;
};

}  // namespace ttx::test
