// The window class of the host windows.
#include "platform/win32/message_only_window.h"

namespace ttx::platform {
namespace {

// Creates message-only windows of one shared class, whose procedure finds each window's handler
// through a pointer kept in the window's user data. The class is registered when the first window
// is created.
constexpr char className[] = "TeletextTestHost";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* handler = reinterpret_cast<WindowHandler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The pointer is still null for messages that arrive inside CreateWindowExA, such as
    // WM_NCCREATE, so those take the default path.
    if (handler == nullptr || message < WM_USER) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return (*handler)(message, wParam, static_cast<MessageParam>(lParam));
}

void RegisterHostClass() {
    // A static initializer runs once even when several threads create windows together;
    // registering the name twice would fail.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = HostWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

HWND CreateMessageOnlyWindow(WindowHandler& handler) {
    RegisterHostClass();
    HWND window = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handler));
    return window;
}

}  // namespace ttx::platform
