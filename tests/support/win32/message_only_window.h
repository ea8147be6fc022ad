// The test hosts' window on Win32: a message-only window of the calling
// thread whose messages from WM_USER on go to a handler.
#pragma once

#include <windows.h>

#include "tests/support/host_window_thread.h"

namespace ttx::test {

// The handler must outlive the window; the caller destroys the window on
// the thread that created it.
HWND CreateMessageOnlyWindow(HostHandler& handler);

}  // namespace ttx::test
