// POSIX side of the serving lock: a flag and its owner under a mutex, and
// the queues of the threads that wait, which Leave wakes so that each tests
// the lock again while it serves the messages sent to it.
#include "platform/serving_lock.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/posix/message_queue.h"

namespace ttx::platform {

struct ServingLock::State {
    std::mutex mutex;
    bool held = false;                                          // guarded by mutex
    std::thread::id owner;                                      // guarded by mutex
    std::vector<std::shared_ptr<posix::MessageQueue>> waiters;  // guarded by mutex

    bool TryTake() {
        std::lock_guard lock(mutex);
        if (held) return false;
        held = true;
        owner = std::this_thread::get_id();
        return true;
    }
};

ServingLock::ServingLock() : state(std::make_unique<State>()) {}

ServingLock::~ServingLock() = default;

void ServingLock::Enter(BeforeSleep beforeSleep, void* context) {
    if (state->TryTake()) return;
    // Once: the stand-in knows which message this thread handles, and one
    // that it starts to handle while it waits here has handlers of its own.
    if (beforeSleep != nullptr) beforeSleep(context);
    const std::shared_ptr<posix::MessageQueue> own = posix::MessageQueue::OfThisThread();
    {
        std::lock_guard lock(state->mutex);
        state->waiters.push_back(own);
    }
    // The lock's mutex is taken inside the queue's, and never the other way
    // round: Leave wakes the queues after it has let go of its mutex.
    own->ServeSentUntil([this] { return state->TryTake(); });
    std::lock_guard lock(state->mutex);
    state->waiters.erase(std::find(state->waiters.begin(), state->waiters.end(), own));
}

void ServingLock::Leave() {
    std::vector<std::shared_ptr<posix::MessageQueue>> waiting;
    {
        std::lock_guard lock(state->mutex);
        state->held = false;
        state->owner = {};
        waiting = state->waiters;
    }
    for (const std::shared_ptr<posix::MessageQueue>& queue : waiting) queue->Wake();
}

bool ServingLock::HeldByCallingThread() const {
    std::lock_guard lock(state->mutex);
    return state->held && state->owner == std::this_thread::get_id();
}

}  // namespace ttx::platform
