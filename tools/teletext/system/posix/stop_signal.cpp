// Stop signals on POSIX systems. The handlers are installed without
// SA_RESTART, so that a read waiting on a pipe or socket returns at once.
#include "tools/teletext/system/stop_signal.h"

#include <signal.h>

#include <atomic>

namespace ttx::tool {
namespace {

// Read by the receiving thread as well: an atomic, which a handler may set
// where it is lock-free.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int) { stopRequested = true; }

}  // namespace

void CatchStopSignals() {
    // Once: an input opened again leaves in place a handler installed since.
    static const bool caught = [] {
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)caught;
}

bool StopRequested() { return stopRequested; }

void RequestStop() { stopRequested = true; }

}  // namespace ttx::tool
