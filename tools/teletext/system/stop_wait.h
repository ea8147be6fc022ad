// A wait that a std::jthread's stop request ends early, for a thread that
// paces itself by the clock and must end as soon as it is told.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace ttx::tool {

// Waits until due, or until a stop is requested through stop. False once
// it is. The stop request wakes the wait: no time limit has to find it.
inline bool WaitUntil(const std::stop_token& stop, std::chrono::steady_clock::time_point due) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_until(lock, stop, due, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace ttx::tool
