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

class Watchdog {
  public:
    // Aborts the program when `progress` stays the same for `limit`.
    Watchdog(const std::atomic<std::int64_t>& progress, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    std::thread thread;
};

}  // namespace ttx::test
