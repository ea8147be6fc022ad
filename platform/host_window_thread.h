// A host window on a thread of its own, as the host application has one:
// every message sent or posted to it runs its handler on that thread. The
// tests' hosts, and the tool's for a live input, answer the module from such windows; the
// module itself only sends and posts to them.
#pragma once

#include <functional>
#include <memory>

#include "platform/window_message.h"

namespace ttx::platform {

// Runs on the window's thread, for each message numbered WM_USER or above.
using WindowHandler =
    std::function<MessageResult(std::uint32_t message, MessageParam wParam, MessageParam lParam)>;

class HostWindowThread {
  public:
    // Returns once the window exists.
    explicit HostWindowThread(WindowHandler handler);
    // Ends the thread; the window goes with it.
    ~HostWindowThread();
    HostWindowThread(const HostWindowThread&) = delete;
    HostWindowThread& operator=(const HostWindowThread&) = delete;

    WindowHandle Handle() const;

  private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ttx::platform
