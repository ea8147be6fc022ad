// Stop requests on Windows: Ctrl-C and Ctrl-Break come to a console
// handler on a thread of their own; SIGTERM is the C runtime's.
#include "tools/teletext/stop_signal.h"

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
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    std::signal(SIGTERM, OnTerminate);
}

bool StopRequested() { return stopRequested; }

}  // namespace ttx::tool
