// A manual-reset event with a word beside it that mirrors its state. On
// Win32 every SetEvent, ResetEvent and zero-time wait is a kernel call (under
// Wine a request to the Wine server), so the event is called only when its
// state changes and a test reads the word; the event stays for the waits.
#pragma once

#include <atomic>

#include "platform/event.h"

namespace ttx {

class MirroredEvent {
  public:
    // Set and Reset: the caller holds the one lock that orders every change
    // of this event, so that the word and the event agree whenever that lock
    // is free. The word changes first, so that a test without the lock sees
    // a change no later than a zero-time wait on the event would.
    void Set() {
        if (signalled.load(std::memory_order_relaxed)) return;
        signalled.store(true, std::memory_order_release);
        event.Set();
    }
    void Reset() {
        if (!signalled.load(std::memory_order_relaxed)) return;
        signalled.store(false, std::memory_order_release);
        event.Reset();
    }
    // Any thread: true when the event is signalled, exact under the lock.
    bool IsSet() const { return signalled.load(std::memory_order_acquire); }
    bool Created() const { return event.Created(); }
    // The event itself, for a thread that blocks until it.
    const platform::ManualResetEvent& Event() const { return event; }

  private:
    platform::ManualResetEvent event;
    std::atomic<bool> signalled{false};
};

}  // namespace ttx
