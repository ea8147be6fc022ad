// The host window, target of the module's requests, and a way for the test
// to wait while the window's messages are handled. On Windows it is a
// message-only window of the thread that creates it (the test's main thread,
// as a host's user-interface thread owns its window), and that thread handles
// the window's messages while it waits in WaitUntil. Natively it is a
// stand-in window on a thread of its own, and the waiting thread only waits.
#pragma once

#include <functional>
#include <memory>

#include "platform/host_window_thread.h"
#include "platform/window_message.h"

namespace ttx::test {

class HostWindow {
  public:
    // handler runs on the window's thread for every message sent or posted
    // to the window with a number of WM_USER or above.
    explicit HostWindow(platform::WindowHandler handler);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    platform::WindowHandle Handle() const;

    // Creating thread: returns once done() holds. done is tested at the
    // start and again after messages were handled or Wake was called; it
    // takes whatever locks it needs itself.
    void WaitUntil(const std::function<bool()>& done);

    // Any thread: makes WaitUntil test its condition again.
    void Wake();

    // Window's thread: returns once a message that another thread sent to
    // the window waits to be handled, handling none. A test that acts while
    // a sender waits for the window's thread knows so from this.
    void WaitForSentMessage();

    // Creating thread: runs task on the window's thread and returns when it
    // has run (on Windows that is the calling thread itself).
    void RunOnWindowThread(const std::function<void()>& task);

  private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ttx::test
