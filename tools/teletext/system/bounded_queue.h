// A queue from producing threads to consuming ones that holds a bounded
// weight of items (a count, or bytes). A producer that may wait for the
// consumer waits for room; one that must not (a socket's datagrams, a
// connection to answer at once) has what does not fit refused and counted.
// Closing it ends every wait: a consumer takes what is left, then learns of
// the end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace ttx::tool {

template <typename T>
class BoundedQueue {
  public:
    // A producer that found the queue full waits until it is down to
    // resumeAt: one wake of the producer is then worth several items.
    explicit BoundedQueue(std::size_t capacityWeight, std::size_t resumeAtWeight)
        : capacity(capacityWeight), resumeAt(resumeAtWeight < capacity ? resumeAtWeight : 0) {}
    explicit BoundedQueue(std::size_t capacityWeight)
        : BoundedQueue(capacityWeight, capacityWeight > 0 ? capacityWeight - 1 : 0) {}
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    // Producer: waits while the queue is full, then adds item. False, with
    // the item not added, once the queue is closed.
    bool Push(T item, std::size_t weight = 1) {
        std::unique_lock lock(mutex);
        WaitForRoomLocked(lock, weight);
        if (closed) return false;
        Add(std::move(item), weight);
        return true;
    }

    // Producer: waits, as Push would, until an item of weight would fit,
    // and adds nothing; for a producer that readies its item only then.
    // False once the queue is closed.
    bool WaitForRoom(std::size_t weight = 1) {
        std::unique_lock lock(mutex);
        WaitForRoomLocked(lock, weight);
        return !closed;
    }

    // Producer that must not wait: adds item if it fits, else counts it as
    // dropped. False when dropped or closed.
    bool TryPush(T item, std::size_t weight = 1) {
        std::lock_guard lock(mutex);
        if (closed) return false;
        if (held + weight > capacity) {
            ++dropped;
            return false;
        }
        Add(std::move(item), weight);
        return true;
    }

    // Consumer: waits for the oldest item; none once the queue is closed
    // and empty.
    std::optional<T> Pop() {
        std::unique_lock lock(mutex);
        itemAdded.wait(lock, [&] { return !items.empty() || closed; });
        return TakeOldest();
    }

    // Any thread, without waiting: the oldest item, or none.
    std::optional<T> TryPop() {
        std::lock_guard lock(mutex);
        return TakeOldest();
    }

    // Consumer: waits up to timeout for an item, then moves every item held
    // into taken, oldest first. False once the queue is closed and empty:
    // nothing more will come.
    bool PopAllFor(std::vector<T>& taken, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        itemAdded.wait_for(lock, timeout, [&] { return !items.empty() || closed; });
        if (items.empty()) return !closed;
        while (std::optional<T> item = TakeOldest()) taken.push_back(std::move(*item));
        return true;
    }

    // Any thread: no more items go in; every wait ends.
    void Close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        itemAdded.notify_all();
        roomFreed.notify_all();
    }

    // Items that TryPush refused for want of room.
    std::uint64_t Dropped() const {
        std::lock_guard lock(mutex);
        return dropped;
    }

    std::size_t Size() const {
        std::lock_guard lock(mutex);
        return items.size();
    }

  private:
    struct Entry {
        T item;
        std::size_t weight;
    };

    // An item heavier than the whole queue goes into an empty one.
    void WaitForRoomLocked(std::unique_lock<std::mutex>& lock, std::size_t weight) {
        if (held + weight <= capacity || held == 0) return;
        ++producersWaiting;
        roomFreed.wait(lock, [&] { return held <= resumeAt || closed; });
        --producersWaiting;
    }

    // With the mutex held.
    void Add(T item, std::size_t weight) {
        items.push_back({std::move(item), weight});
        held += weight;
        itemAdded.notify_one();
    }

    // With the mutex held: wakes a waiting producer only once there is room
    // for several items.
    std::optional<T> TakeOldest() {
        if (items.empty()) return std::nullopt;
        Entry entry = std::move(items.front());
        items.pop_front();
        held -= entry.weight;
        if (producersWaiting > 0 && held <= resumeAt) roomFreed.notify_all();
        return std::move(entry.item);
    }

    const std::size_t capacity;
    const std::size_t resumeAt;
    mutable std::mutex mutex;
    std::condition_variable itemAdded;
    std::condition_variable roomFreed;
    std::deque<Entry> items;  // the rest under the mutex too
    std::size_t held = 0;
    std::size_t producersWaiting = 0;
    std::uint64_t dropped = 0;
    bool closed = false;
};

}  // namespace ttx::tool
