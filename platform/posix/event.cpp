// POSIX stand-in for manual-reset events. All events share one mutex and one
// condition variable, so that a thread can wait for the first of two events
// as WaitForMultipleObjects does. The state itself is atomic: testing an
// event, setting one that is set and waiting for one that is set take no lock.
#include "platform/event.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ttx::platform {
namespace {

std::mutex& HubMutex() {
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& HubSignal() {
    static std::condition_variable signal;
    return signal;
}

}  // namespace

struct ManualResetEvent::State {
    // Becomes true only under HubMutex(), so that no waiter misses it.
    std::atomic<bool> signalled{false};
};

ManualResetEvent::ManualResetEvent() : state(std::make_unique<State>()) {}

ManualResetEvent::~ManualResetEvent() = default;

void ManualResetEvent::Set() {
    if (state->signalled.load(std::memory_order_acquire)) return;
    std::lock_guard lock(HubMutex());
    state->signalled.store(true, std::memory_order_release);
    HubSignal().notify_all();
}

void ManualResetEvent::Reset() { state->signalled.store(false, std::memory_order_release); }

bool ManualResetEvent::IsSet() const { return state->signalled.load(std::memory_order_acquire); }

int ManualResetEvent::WaitForFirstOf(const ManualResetEvent& first,
                                     const ManualResetEvent& second) {
    if (first.IsSet()) return 0;
    std::unique_lock lock(HubMutex());
    // The condition is tested again after every wake: wakes may be spurious
    // or meant for another event.
    HubSignal().wait(lock, [&] { return first.IsSet() || second.IsSet(); });
    return first.IsSet() ? 0 : 1;
}

}  // namespace ttx::platform
