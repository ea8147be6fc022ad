// The watchdog thread.
#include "tests/host/watchdog.h"

#include <cstdio>
#include <utility>

#include "tests/host/process_end.h"

namespace ttx::test {

Watchdog::Watchdog(std::string label, std::chrono::seconds limit) {
    thread = std::thread([this, label = std::move(label), limit] {
        std::unique_lock lock(mutex);
        // The predicate makes a spurious wakeup harmless and catches a disarm that came before the
        // wait began; false means that the limit expired.
        if (disarmed.wait_for(lock, limit, [this] { return done; })) return;
        std::fprintf(stderr, "%s: still running after %lld s, taken as hung; ending the process\n",
                     label.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        EndProcessNow(hangExitCode);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    disarmed.notify_all();
    // Joined before the mutex and condition variable that the thread still uses are destroyed.
    thread.join();
}

}  // namespace ttx::test
