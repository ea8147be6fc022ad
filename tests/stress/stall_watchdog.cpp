// The stress test's watchdog of progress.
#include "tests/stress/stall_watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace ttx::test {

// A thread samples the progress counter once per limit and aborts the process when two samples in
// a row are equal; the destructor sets done, wakes the thread and joins it, so the counter must
// outlive the watchdog.
StallWatchdog::StallWatchdog(const std::atomic<std::int64_t>& progress, std::chrono::seconds limit)
    : thread([this, &progress, limit] {
          std::unique_lock lock(mutex);
          std::int64_t seen = progress.load();
          // Ends by itself only when done is set. Progress just after a sample puts the abort off
          // to nearly twice the limit.
          while (!released.wait_for(lock, limit, [this] { return done; })) {
              const std::int64_t now = progress.load();
              if (now == seen) {
                  std::fprintf(stderr, "watchdog: no operation ended in %lld s after %lld\n",
                               static_cast<long long>(limit.count()), static_cast<long long>(now));
                  std::abort();
              }
              seen = now;
          }
      }) {}

StallWatchdog::~StallWatchdog() {
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    released.notify_all();
    thread.join();
}

}  // namespace ttx::test
