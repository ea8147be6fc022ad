// Manual-reset events: once set, an event stays signalled until it is reset,
// and every waiter sees it. CreateEventA on Win32, a condition variable in
// the POSIX stand-in.
#pragma once

#include <memory>

namespace ttx::platform {

class ManualResetEvent {
  public:
    // Created not signalled. Whether the system gave the event is in Created.
    ManualResetEvent();
    ~ManualResetEvent();
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    // A wait with a time-out of 0: true when the event is signalled now.
    bool IsSet() const;
    // False when the event could not be created (CreateEventA failed): it
    // must not be waited for.
    bool Created() const;

    // Waits without time limit until first or second is signalled. Returns 0
    // when first is signalled (also when both are), 1 when only second is.
    static int WaitForFirstOf(const ManualResetEvent& first, const ManualResetEvent& second);

  private:
    struct State;
    std::unique_ptr<State> state;
};

// A seam for tests: while a hook is set, each new event asks it first and
// is not created, as when CreateEventA fails, when it answers true. Null
// removes the hook.
using EventCreationFailureHook = bool (*)();
void SetEventCreationFailureHook(EventCreationFailureHook hook);
// The sides' constructors: true when the hook refuses the new event.
bool EventCreationRefused();

}  // namespace ttx::platform
