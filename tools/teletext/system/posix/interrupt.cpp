// Ctrl-C on POSIX systems: the handler, on whichever thread the signal
// comes to, sets the stop request and writes a byte to a pipe that the main
// thread reads; both are async-signal-safe.
#include "tools/teletext/system/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "tools/teletext/system/stop_signal.h"

namespace ttx::tool {
namespace {

int wakeRead = -1;
int wakeWrite = -1;

void OnRequest(int) {
    const int saved = errno;
    RequestStop();
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
    errno = saved;
}

}  // namespace

void CatchInterrupt() {
    int ends[2];
    if (pipe(ends) != 0) return;
    wakeRead = ends[0];
    wakeWrite = ends[1];
    struct sigaction action {};
    action.sa_handler = OnRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void WaitForInterrupt() {
    char byte = 0;
    while (read(wakeRead, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace ttx::tool
