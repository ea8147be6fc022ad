// The host window on Windows: a message-only window of the creating thread,
// the test's main thread, as a host's user-interface thread owns its window.
// That thread dispatches the window's messages while it waits.
#include "tests/host/host_window.h"

#include <windows.h>

namespace ttx::test {
namespace {

constexpr char className[] = "TeletextWineHost";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* handler = reinterpret_cast<HostHandler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (handler == nullptr || message < WM_USER) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return (*handler)(message, wParam, static_cast<platform::MessageParam>(lParam));
}

void RegisterHostClass() {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = HostWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
}

// Dispatches every message that has come in; sent ones are handled inside
// PeekMessageA itself.
void DispatchWaiting() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

struct HostWindow::State {
    HostHandler handler;
    HWND window = nullptr;
    HANDLE wake = nullptr;  // auto-reset: one Wake, one more test of the condition
};

HostWindow::HostWindow(HostHandler handler) : state(std::make_unique<State>()) {
    state->handler = std::move(handler);
    RegisterHostClass();
    state->window = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(state->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state->handler));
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

void HostWindow::RunOnWindowThread(const std::function<void()>& task) { task(); }

}  // namespace ttx::test
