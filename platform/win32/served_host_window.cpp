// The served host window on Win32: a message-only window of the calling
// thread, whose messages that thread peeks and dispatches when it asks.
#include "platform/served_host_window.h"

#include <windows.h>

#include "platform/win32/message_only_window.h"

namespace ttx::platform {

struct ServedHostWindow::State {
    WindowHandler handler;
    HWND window = nullptr;
};

ServedHostWindow::ServedHostWindow(WindowHandler handler, PostedRunHandler)
    : state(std::make_unique<State>()) {
    state->handler = std::move(handler);
    state->window = CreateMessageOnlyWindow(state->handler);
}

ServedHostWindow::~ServedHostWindow() { DestroyWindow(state->window); }

WindowHandle ServedHostWindow::Handle() const {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(state->window));
}

void ServedHostWindow::ServeQueued() {
    // PeekMessageA also runs the handlers of messages that other threads
    // send, before it looks at the posted ones.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

void ServedHostWindow::ServeArriving(std::uint32_t milliseconds) {
    // Messages already queued count too: the last look at the queue made
    // them no longer new.
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ServeQueued();
}

}  // namespace ttx::platform
