// A time limit for one test or child scenario: a hang, such as a deadlock
// between the host's threads and the module's, then ends the process with
// hangExitCode instead of stalling the run. It only ends hung processes; no
// test waits for it or measures time with it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace ttx::test {

class Watchdog {
  public:
    // Armed from construction to destruction.
    Watchdog(std::string label, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex;
    std::condition_variable disarmed;
    bool done = false;
    std::thread thread;
};

}  // namespace ttx::test
