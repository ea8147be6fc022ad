// Ctrl-C on Windows: the console's control handler, which runs on a thread
// of its own, sets a manual-reset event that the main thread waits for.
#include "tools/teletext/interrupt.h"

#include <windows.h>

namespace ttx::tool {
namespace {

HANDLE interrupted = nullptr;

BOOL WINAPI OnControl(DWORD) {
    SetEvent(interrupted);
    return TRUE;
}

}  // namespace

void CatchInterrupt() {
    interrupted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
}

void WaitForInterrupt() { WaitForSingleObject(interrupted, INFINITE); }

}  // namespace ttx::tool
