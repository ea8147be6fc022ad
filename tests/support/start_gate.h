// A gate that lets threads go once a given number have arrived, for tests
// that start several threads at once. Not std::latch: in the Windows build's
// runtime its wait tests the count before it takes its lock and then sleeps
// unconditionally, so a count_down between the two leaves it asleep for good.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace ttx::test {

class StartGate {
  public:
    explicit StartGate(std::size_t count) : waiting(count) {}
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

    // Any thread: counts one arrival; the last one opens the gate.
    void Arrive() {
        std::lock_guard lock(mutex);
        if (--waiting == 0) open.notify_all();
    }
    // Any thread: returns once the gate is open.
    void Wait() {
        std::unique_lock lock(mutex);
        open.wait(lock, [this] { return waiting == 0; });
    }
    void ArriveAndWait() {
        Arrive();
        Wait();
    }

  private:
    std::mutex mutex;
    std::condition_variable open;
    std::size_t waiting;  // guarded by mutex
};

}  // namespace ttx::test
