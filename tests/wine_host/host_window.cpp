// The host window on Windows: a message-only window of the creating thread,
// the test's main thread, as a host's user-interface thread owns its window.
// That thread dispatches the window's messages while it waits.
#include "tests/host/host_window.h"

#include <windows.h>

#include "platform/win32/message_only_window.h"

namespace ttx::test {
namespace {

// Dispatches every message that has come in; sent ones are handled inside
// PeekMessageA itself.
void DispatchWaiting() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

struct HostWindow::State {
    platform::WindowHandler handler;
    HWND window = nullptr;
    HANDLE wake = nullptr;  // auto-reset: one Wake, one more test of the condition
};

HostWindow::HostWindow(platform::WindowHandler handler) : state(std::make_unique<State>()) {
    state->handler = std::move(handler);
    state->window = platform::CreateMessageOnlyWindow(state->handler);
    state->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

HostWindow::~HostWindow() {
    DestroyWindow(state->window);
    CloseHandle(state->wake);
}

platform::WindowHandle HostWindow::Handle() const {
    return static_cast<platform::WindowHandle>(reinterpret_cast<std::uintptr_t>(state->window));
}

void HostWindow::WaitUntil(const std::function<bool()>& done) {
    for (;;) {
        DispatchWaiting();
        if (done()) return;
        // Wakes for a message that is already queued too, not only for a new one.
        MsgWaitForMultipleObjectsEx(1, &state->wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void HostWindow::Wake() { SetEvent(state->wake); }

void HostWindow::WaitForSentMessage() {
    // Waits for the sent message without taking it: only a PeekMessageA or
    // GetMessageA would handle it.
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
}

void HostWindow::RunOnWindowThread(const std::function<void()>& task) { task(); }

}  // namespace ttx::test
