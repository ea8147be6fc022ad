// The test host window on Win32: a message-only window with its own message
// loop on a thread of its own.
#include "tests/support/host_window_thread.h"

#include <windows.h>

#include <future>
#include <thread>

namespace ttx::test {
namespace {

constexpr char className[] = "TeletextTestHost";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* handler = reinterpret_cast<HostHandler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The handler is null until the constructor's thread stores it, so messages sent during
    // creation get the default treatment. So do the system's own, below WM_USER (0x0400); 0x8001,
    // for one, reaches the handler.
    if (handler == nullptr || message < WM_USER) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return (*handler)(message, wParam, static_cast<platform::MessageParam>(lParam));
}

void RegisterHostClass() {
    // A second registration of the same class name would fail, so the static's initialiser does it
    // once for all windows of the process.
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

struct HostWindowThread::State {
    HostHandler handler;
    HWND window = nullptr;
    DWORD threadId = 0;
    std::thread thread;
};

HostWindowThread::HostWindowThread(HostHandler handler) : state(std::make_unique<State>()) {
    state->handler = std::move(handler);
    RegisterHostClass();
    std::promise<void> created;
    std::future<void> ready = created.get_future();
    // Windows delivers a window's messages to the thread that created it, so the thread that runs
    // the loop also creates the window.
    state->thread = std::thread([this, &created] {
        state->threadId = GetCurrentThreadId();
        state->window = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(state->window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(&state->handler));
        // Lets the constructor return only now, so that threadId and window are set before Handle
        // or the destructor reads them without a lock.
        created.set_value();
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        // Only the creating thread may destroy a window, so this waits for the loop to end.
        DestroyWindow(state->window);
    });
    ready.get();
}

HostWindowThread::~HostWindowThread() {
    // WM_QUIT makes GetMessageA return 0 and so ends the loop. The join keeps the handler alive
    // until the window is gone; called from the handler itself, it would wait for its own thread.
    PostThreadMessageA(state->threadId, WM_QUIT, 0, 0);
    state->thread.join();
}

platform::WindowHandle HostWindowThread::Handle() const {
    return static_cast<platform::WindowHandle>(reinterpret_cast<std::uintptr_t>(state->window));
}

}  // namespace ttx::test
