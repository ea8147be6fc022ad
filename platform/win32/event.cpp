// Win32 side of the manual-reset events: CreateEventA handles.
#include "platform/event.h"

#include <windows.h>

#include "platform/cache_line.h"

namespace ttx::platform {

// Wraps a kernel event that, once set, stays signalled and lets waiters through until Reset, since
// none of the waits here consumes the signal.
struct alignas(cacheLineSize) ManualResetEvent::State {
    HANDLE handle;
};

// A refused creation leaves the same null handle as a failed CreateEventA, and Created() reports
// both. The event starts unsignalled.
ManualResetEvent::ManualResetEvent()
    : state(std::make_unique<State>(
          State{EventCreationRefused() ? nullptr : CreateEventA(nullptr, TRUE, FALSE, nullptr)})) {}

ManualResetEvent::~ManualResetEvent() {
    if (state->handle != nullptr) CloseHandle(state->handle);
}

void ManualResetEvent::Set() { SetEvent(state->handle); }

void ManualResetEvent::Reset() { ResetEvent(state->handle); }

// The zero timeout makes this a test that never blocks.
bool ManualResetEvent::IsSet() const {
    return WaitForSingleObject(state->handle, 0) == WAIT_OBJECT_0;
}

bool ManualResetEvent::Created() const { return state->handle != nullptr; }

// Blocks without time limit; a result other than second's index gives 0.
int ManualResetEvent::WaitForFirstOf(const ManualResetEvent& first,
                                     const ManualResetEvent& second) {
    const HANDLE handles[2] = {first.state->handle, second.state->handle};
    // WaitForMultipleObjects reports the lowest index when both are signalled.
    return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 ? 1 : 0;
}

}  // namespace ttx::platform
