// The ring of posted messages.
#include "platform/posix/posted_ring.h"

#include <thread>

namespace ttx::platform::posix {

bool PostedRing::Put(const PostedMessage& message) {
    while (posting.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    const std::uint64_t next = put.load(std::memory_order_relaxed);
    if (next - takenSeen == capacity) {
        // Only when the ring looks full is the taker's count read again.
        takenSeen = taken.load(std::memory_order_acquire);
        if (next - takenSeen == capacity) {
            posting.store(false, std::memory_order_release);
            return false;
        }
    }
    if (!slots) slots = std::make_unique<PostedMessage[]>(capacity);
    slots[next % capacity] = message;
    // The taker reads the slot, and the slots pointer, only once it sees this.
    put.store(next + 1, std::memory_order_release);
    posting.store(false, std::memory_order_release);
    return true;
}

std::optional<PostedMessage> PostedRing::Take() {
    const std::uint64_t next = taken.load(std::memory_order_relaxed);
    if (put.load(std::memory_order_acquire) == next) return std::nullopt;
    // The posters' pointer shares their cache line: it is read once.
    if (takerSlots == nullptr) takerSlots = slots.get();
    const PostedMessage message = takerSlots[next % capacity];
    // The slot may be written again once the posters see this.
    taken.store(next + 1, std::memory_order_release);
    return message;
}

bool PostedRing::HasMessages() const {
    return put.load(std::memory_order_acquire) != taken.load(std::memory_order_relaxed);
}

}  // namespace ttx::platform::posix
