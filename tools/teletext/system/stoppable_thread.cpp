// A thread with a stop request that wakes its waits.
#include "tools/teletext/system/stoppable_thread.h"

namespace ttx::tool {

void StoppableThread::Start(std::function<void()> body) { thread = std::thread(std::move(body)); }

void StoppableThread::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // The flag changes under the mutex, so a waiter cannot miss the wake-up between testing it
        // and going to sleep.
        woken.notify_all();
    }
    // Joined after the lock is released, since the body may need the mutex in Stopping or
    // WaitUntil to finish.
    if (thread.joinable()) thread.join();
}

bool StoppableThread::Stopping() {
    std::lock_guard lock(mutex);
    return stopping;
}

bool StoppableThread::WaitUntil(std::chrono::steady_clock::time_point due) {
    std::unique_lock lock(mutex);
    woken.wait_until(lock, due, [this] { return stopping; });
    return !stopping;
}

}  // namespace ttx::tool
