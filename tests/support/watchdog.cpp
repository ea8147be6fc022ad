// The watchdog thread.
#include "tests/support/watchdog.h"

#include <cstdio>
#include <utility>

#include "tests/support/process_end.h"

namespace ttx::test {

// The thread starts in the initialiser list and uses the mutex, the condition variable and done at
// once, so thread has to stay the last member declared.
Watchdog::Watchdog(std::string label, std::chrono::seconds limit)
    : thread([this, label = std::move(label), limit] { Watch(label, limit, nullptr); }) {}

// The counter is kept by address and read from the watchdog's thread, so it must outlive this
// object.
Watchdog::Watchdog(std::string label, std::chrono::seconds limit,
                   const std::atomic<std::int64_t>& progress)
    : thread(
          [this, label = std::move(label), limit, &progress] { Watch(label, limit, &progress); }) {}

Watchdog::~Watchdog() {
    {
        // Set under the mutex, so that the change cannot fall between the thread's test of done
        // and its sleep, where the notification would be lost.
        std::lock_guard lock(mutex);
        done = true;
    }
    disarmed.notify_all();
    thread.join();
}

void Watchdog::Watch(const std::string& label, std::chrono::seconds limit,
                     const std::atomic<std::int64_t>* progress) {
    std::unique_lock lock(mutex);
    std::int64_t seen = progress != nullptr ? progress->load() : 0;
    // Progress is compared once per limit, so a stall can last almost two limits: with 10 s and a
    // last step at 1 s, the check at 10 s sees a change and the one at 20 s ends the process.
    while (!disarmed.wait_for(lock, limit, [this] { return done; })) {
        if (progress != nullptr && progress->load() != seen) {
            seen = progress->load();
            continue;
        }
        if (progress != nullptr) {
            std::fprintf(stderr, "%s: no progress in %lld s after %lld steps, taken as hung\n",
                         label.c_str(), static_cast<long long>(limit.count()),
                         static_cast<long long>(seen));
        } else {
            std::fprintf(stderr, "%s: still running after %lld s, taken as hung\n", label.c_str(),
                         static_cast<long long>(limit.count()));
        }
        std::fputs("ending the process\n", stderr);
        std::fflush(stderr);
        EndProcessNow(hangExitCode);
    }
}

}  // namespace ttx::test
