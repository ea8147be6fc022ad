// A host window on Win32: a message-only window of the calling thread whose
// messages from WM_USER on go to a handler.
#pragma once

#include <windows.h>

#include "platform/host_window_thread.h"

namespace ttx::platform {

// The handler must outlive the window; the caller destroys the window on
// the thread that created it.
HWND CreateMessageOnlyWindow(WindowHandler& handler);

}  // namespace ttx::platform
