// Stop requests on Windows: Ctrl-C and Ctrl-Break come to a console
// handler on a thread of their own; SIGTERM is the C runtime's.
#include "tools/teletext/system/stop_signal.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace ttx::tool {
namespace {

std::atomic<bool> stopRequested{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    stopRequested = true;
    return TRUE;
}

void OnTerminate(int) { stopRequested = true; }

}  // namespace

void CatchStopSignals() {
    // Once: an input opened again leaves in place a handler installed since.
    static const bool caught = [] {
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        std::signal(SIGTERM, OnTerminate);
        return true;
    }();
    (void)caught;
}

bool StopRequested() { return stopRequested; }

void RequestStop() { stopRequested = true; }

}  // namespace ttx::tool
