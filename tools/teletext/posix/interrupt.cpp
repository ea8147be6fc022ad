// Ctrl-C on POSIX systems: SIGINT and SIGTERM are blocked in every thread
// and taken by sigwait() in the main thread, so no handler runs inside a
// lock another thread holds.
#include "tools/teletext/interrupt.h"

#include <pthread.h>
#include <signal.h>

namespace ttx::tool {
namespace {

sigset_t Requests() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void CatchInterrupt() {
    const sigset_t set = Requests();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WaitForInterrupt() {
    const sigset_t set = Requests();
    int taken = 0;
    while (sigwait(&set, &taken) != 0) {
    }
}

}  // namespace ttx::tool
