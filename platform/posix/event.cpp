// POSIX stand-in for manual-reset events. All events share one mutex and one
// condition variable, so that a thread can wait for the first of two events
// as WaitForMultipleObjects does. The state itself is atomic: testing an
// event and waiting for one that is set take no lock, and a Set takes the
// hub's lock only when a thread sleeps on it.
#include "platform/event.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/cache_line.h"

namespace ttx::platform {
namespace {

// The hub is never destroyed: it is made on first use, after the module's
// parser, so as a static it would go first at exit, under a worker that still
// waits on it and before the parser's destruction sets its stop event.
std::mutex& HubMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::condition_variable& HubSignal() {
    static auto* signal = new std::condition_variable;
    return *signal;
}

// Threads asleep on the hub; changes only under HubMutex(). Trivially
// destroyed, so that it is there for a waiter to the end of the process.
alignas(cacheLineSize) constinit std::atomic<int> hubSleepers{0};

}  // namespace

struct alignas(cacheLineSize) ManualResetEvent::State {
    // Set with a sequentially consistent exchange before the count of
    // sleepers is read, and a sleeper counts itself before it tests this:
    // one of the two sees the other, so that no sleeper misses the Set.
    std::atomic<bool> signalled{false};
    // The stand-in's events never fail but through the seam.
    bool created = !EventCreationRefused();
};

ManualResetEvent::ManualResetEvent() : state(std::make_unique<State>()) {}

ManualResetEvent::~ManualResetEvent() = default;

void ManualResetEvent::Set() {
    // A producer sets the event for every record while the consumer has not
    // yet reset it: a read keeps the flag's cache line shared, where an
    // exchange would take it from the consumer each time. The Set that
    // found the event clear has already woken any sleeper.
    if (state->signalled.load(std::memory_order_acquire)) return;
    // One exchange; the hub is locked only when a thread sleeps on it.
    if (state->signalled.exchange(true, std::memory_order_seq_cst)) return;
    if (hubSleepers.load(std::memory_order_seq_cst) == 0) return;
    std::lock_guard lock(HubMutex());
    HubSignal().notify_all();
}

void ManualResetEvent::Reset() { state->signalled.store(false, std::memory_order_release); }

bool ManualResetEvent::IsSet() const { return state->signalled.load(std::memory_order_acquire); }

bool ManualResetEvent::Created() const { return state->created; }

int ManualResetEvent::WaitForFirstOf(const ManualResetEvent& first,
                                     const ManualResetEvent& second) {
    if (first.IsSet()) return 0;
    if (second.IsSet()) return 1;
    std::unique_lock lock(HubMutex());
    hubSleepers.fetch_add(1, std::memory_order_seq_cst);
    // The condition is tested again after every wake: wakes may be spurious
    // or meant for another event.
    HubSignal().wait(lock, [&] {
        return first.state->signalled.load(std::memory_order_seq_cst) ||
               second.state->signalled.load(std::memory_order_seq_cst);
    });
    hubSleepers.fetch_sub(1, std::memory_order_relaxed);
    return first.IsSet() ? 0 : 1;
}

}  // namespace ttx::platform
