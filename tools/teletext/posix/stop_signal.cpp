// Stop signals on POSIX systems. The handlers are installed without
// SA_RESTART, so that a read waiting on a pipe or socket returns at once.
#include "tools/teletext/stop_signal.h"

#include <signal.h>

namespace ttx::tool {
namespace {

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return stopRequested != 0; }

}  // namespace ttx::tool
