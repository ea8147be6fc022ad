// Stand-in host windows for the POSIX build. A window belongs to the thread
// that created it; its handler runs on that thread, for messages sent from
// other threads (while the sender waits) and for posted messages.
#pragma once

#include <thread>

#include "platform/host_window_thread.h"
#include "platform/window_message.h"

namespace ttx::platform {

// Creates a window owned by the calling thread.
WindowHandle CreateStandInWindow(WindowHandler handler);

// From now on messages to the handle reach no window.
void DestroyStandInWindow(WindowHandle window);

// A thread of its own that owns one stand-in window and hands every sent or
// posted message to the handler, until destroyed.
class StandInWindowThread {
  public:
    explicit StandInWindowThread(WindowHandler handler);
    ~StandInWindowThread();
    StandInWindowThread(const StandInWindowThread&) = delete;
    StandInWindowThread& operator=(const StandInWindowThread&) = delete;

    WindowHandle Handle() const { return window; }

  private:
    void Run(WindowHandler handler);

    WindowHandle window = 0;
    std::thread thread;
};

}  // namespace ttx::platform
