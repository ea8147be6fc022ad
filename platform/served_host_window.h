// A host window on the calling thread, for a host whose thread has other
// work to do: the messages sent or posted to the window wait until that
// thread serves them, between its own steps or while it waits for them. A
// thread that reads a recording and answers the module this way needs no
// second thread to wake for every batch of notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/host_window_thread.h"
#include "platform/window_message.h"

namespace ttx::platform {

// Runs on the serving thread for a run of messages posted to the window,
// oldest first, that the system hands over together: it does for each what
// the window's handler does, and pays once for what the handler pays per
// message, as a lock.
using PostedRunHandler = std::function<void(std::span<const PostedWindowMessage> run)>;

class ServedHostWindow {
  public:
    // The window belongs to the calling thread, which alone may serve and
    // destroy it. Without a run handler every message reaches handler. The
    // stand-in's queue hands its posted messages over in runs; Win32
    // dispatches each alone, to handler.
    explicit ServedHostWindow(WindowHandler handler, PostedRunHandler runHandler = nullptr);
    // A sender whose message is still queued gets 0. Messages still posted
    // to the window are dropped on Win32; the stand-in hands them to the
    // handlers, which outlive the window in the tool.
    ~ServedHostWindow();
    ServedHostWindow(const ServedHostWindow&) = delete;
    ServedHostWindow& operator=(const ServedHostWindow&) = delete;

    WindowHandle Handle() const;

    // Handles every message queued for the thread now, and returns at once.
    void ServeQueued();
    // Waits until a message comes or the milliseconds pass, then handles
    // every message queued.
    void ServeArriving(std::uint32_t milliseconds);

  private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ttx::platform
