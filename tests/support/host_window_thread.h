// A host window on a thread of its own, as the host application has: every
// message sent or posted to it runs its handler on that thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/window_message.h"

namespace ttx::test {

using HostHandler = std::function<platform::MessageResult(
    std::uint32_t message, platform::MessageParam wParam, platform::MessageParam lParam)>;

class HostWindowThread {
  public:
    explicit HostWindowThread(HostHandler handler);
    ~HostWindowThread();
    HostWindowThread(const HostWindowThread&) = delete;
    HostWindowThread& operator=(const HostWindowThread&) = delete;

    platform::WindowHandle Handle() const;

  private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ttx::test
