// Ctrl-C on Windows: the console's control handler, which runs on a thread
// of its own, sets the stop request and a manual-reset event that the main
// thread waits for. Handlers are called last registered first, so this one
// comes before the input's own.
#include "tools/teletext/system/interrupt.h"

#include <windows.h>

#include <csignal>

#include "tools/teletext/system/stop_signal.h"

namespace ttx::tool {
namespace {

HANDLE interrupted = nullptr;

BOOL WINAPI OnControl(DWORD) {
    RequestStop();
    SetEvent(interrupted);
    return TRUE;
}

void OnTerminate(int) {
    RequestStop();
    SetEvent(interrupted);
}

}  // namespace

void CatchInterrupt() {
    interrupted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
    std::signal(SIGTERM, OnTerminate);
}

void WaitForInterrupt() { WaitForSingleObject(interrupted, INFINITE); }

}  // namespace ttx::tool
