// Ends a test process that can no longer end by itself, such as one with a
// deadlock between the host's threads and the module's, with hangExitCode and
// a line on stderr, instead of stalling the run until the test runner's
// time-out. It only ends hung processes; no test waits for it or measures
// time with it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace ttx::test {

class Watchdog {
  public:
    // A time limit: ends the process when it is still armed (from
    // construction to destruction) after `limit`.
    Watchdog(std::string label, std::chrono::seconds limit);
    // A limit on stalling: ends the process when `progress` stays the same
    // for `limit`, however long the whole run takes.
    Watchdog(std::string label, std::chrono::seconds limit,
             const std::atomic<std::int64_t>& progress);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    // Runs on the watchdog's thread; progress null: a time limit.
    void Watch(const std::string& label, std::chrono::seconds limit,
               const std::atomic<std::int64_t>* progress);

    std::mutex mutex;
    std::condition_variable disarmed;
    bool done = false;
    std::thread thread;
};

}  // namespace ttx::test
