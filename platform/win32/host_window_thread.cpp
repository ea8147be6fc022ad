// The host window thread on Win32: a message-only window with its own
// message loop on a thread of its own.
#include "platform/host_window_thread.h"

#include <windows.h>

#include <future>
#include <thread>

#include "platform/win32/message_only_window.h"

namespace ttx::platform {

// Runs a window's handler on a dedicated thread for as long as the object lives. The constructor
// blocks until the thread has stored its window, so Handle reads a finished value without a lock.
// The thread then dispatches messages until the destructor posts WM_QUIT and joins it.
struct HostWindowThread::State {
    WindowHandler handler;
    HWND window = nullptr;
    DWORD threadId = 0;
    std::thread thread;
};

HostWindowThread::HostWindowThread(WindowHandler handler) : state(std::make_unique<State>()) {
    state->handler = std::move(handler);
    std::promise<void> created;
    std::future<void> ready = created.get_future();
    state->thread = std::thread([this, &created] {
        state->threadId = GetCurrentThreadId();
        state->window = CreateMessageOnlyWindow(state->handler);
        created.set_value();
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        // Windows lets only the creating thread destroy a window, so this follows the loop here.
        DestroyWindow(state->window);
    });
    ready.get();
}

HostWindowThread::~HostWindowThread() {
    PostThreadMessageA(state->threadId, WM_QUIT, 0, 0);
    state->thread.join();
}

WindowHandle HostWindowThread::Handle() const {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(state->window));
}

}  // namespace ttx::platform
