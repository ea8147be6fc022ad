// Manual-reset events: once set, an event stays signalled until it is reset,
// and every waiter sees it. CreateEventA on Win32, a condition variable in
// the POSIX stand-in.
#pragma once

#include <memory>

namespace ttx::platform {

class ManualResetEvent {
  public:
    // Created not signalled.
    ManualResetEvent();
    ~ManualResetEvent();
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    // A wait with a time-out of 0: true when the event is signalled now.
    bool IsSet() const;

    // Waits without time limit until first or second is signalled. Returns 0
    // when first is signalled (also when both are), 1 when only second is.
    static int WaitForFirstOf(const ManualResetEvent& first, const ManualResetEvent& second);

  private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace ttx::platform
