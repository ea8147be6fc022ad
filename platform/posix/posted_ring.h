// The posted messages of one thread's message queue in the POSIX stand-in: a
// ring that any thread may post into and that only the queue's thread takes
// from. A post writes no cache line that the taker writes and ends with no
// barrier, so that the poster does not wait for its stores to reach the
// taker's core: a stream of notifications costs it little more than the copy
// of each.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/cache_line.h"
#include "platform/window_message.h"

namespace ttx::platform::posix {

struct PostedMessage {
    WindowHandle window;
    std::uint32_t message;
    MessageParam wParam;
    MessageParam lParam;
};

class PostedRing {
  public:
    // As many posted messages as a Windows message queue holds.
    static constexpr std::uint64_t capacity = 10000;

    // Any thread: queues the message; false when the ring is full, as
    // Windows refuses a post to a full queue.
    bool Put(const PostedMessage& message);

    // The queue's thread: the oldest message, or none.
    std::optional<PostedMessage> Take();

    // The queue's thread: whether a message waits.
    bool HasMessages() const;

    // Any thread: how many messages were ever put.
    std::uint64_t PostCount() const { return put.load(std::memory_order_acquire); }

  private:
    // Held by one poster at a time. Not a mutex, whose release is a full
    // barrier: posters seldom meet, and one that finds it held yields.
    std::atomic<bool> posting{false};
    // Made by the first post: most threads' queues never get one.
    std::unique_ptr<PostedMessage[]> slots;  // guarded by posting
    std::uint64_t takenSeen = 0;             // guarded by posting: a past value of taken
    // Messages ever put, and ever taken. Each is written by one side only,
    // on a line of its own.
    alignas(cacheLineSize) std::atomic<std::uint64_t> put{0};
    alignas(cacheLineSize) std::atomic<std::uint64_t> taken{0};
    PostedMessage* takerSlots = nullptr;  // the taker's copy of slots
};

}  // namespace ttx::platform::posix
