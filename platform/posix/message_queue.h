// The message queue of one thread in the POSIX stand-in, as Windows keeps one
// per thread: messages sent to the thread's windows by other threads, which
// run on this thread while their senders wait, and posted messages, which
// this thread takes when it asks for them. A thread that waits for its queue
// watches it for a while before it sleeps, since while a stream plays the
// next message comes within microseconds.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/cache_line.h"
#include "platform/posix/posted_ring.h"
#include "platform/window_message.h"

namespace ttx::platform::posix {

class MessageQueue;

struct SentMessage {
    WindowHandle window;
    std::uint32_t message;
    MessageParam wParam;
    MessageParam lParam;
    MessageQueue* sender;
    MessageResult result = 0;
    bool replied = false;  // guarded by the sender's mutex
};

class MessageQueue {
  public:
    // The calling thread's queue, made on first use; it lives as long as a
    // window of the thread refers to it.
    static std::shared_ptr<MessageQueue> OfThisThread();

    // From another thread: queues a sent message for this queue's thread.
    void Deliver(SentMessage& message);
    // Any thread: queues a posted message; false when the queue is full.
    bool Deliver(const PostedMessage& message);

    // On this queue's thread: serves sent messages until done() holds. done
    // is tested under the queue's lock, after every wake.
    void ServeSentUntil(const std::function<bool()>& done);

    // On this queue's thread: serves the sent messages that are queued now.
    void ServePending();

    // On this queue's thread: waits for the next posted message, serving sent
    // messages meanwhile.
    PostedMessage TakePosted();

    // Wakes this queue's thread so that it tests its condition again.
    void Wake();

  private:
    friend void ReplyTo(SentMessage& message, MessageResult result);

    // What has come to the queue so far: changes under the mutex, and posts.
    struct Changes {
        std::uint64_t changes;
        std::uint64_t posts;
        bool operator==(const Changes&) const = default;
    };
    Changes ChangesNow() const;
    // With the mutex held: waits, without it, until the queue has changed
    // from what was seen.
    void WaitForChange(std::unique_lock<std::mutex>& lock, const Changes& seen);
    // With the mutex held, after a change: wakes the queue's thread.
    void Signal();

    std::mutex mutex;
    std::condition_variable signal;
    // Counts every change but posts, which the ring counts, so that the
    // queue's thread can watch for one without the lock; changes only under
    // the mutex.
    alignas(cacheLineSize) std::atomic<std::uint64_t> changes{0};
    // Set, under the mutex, while the queue's thread sleeps on the signal. A
    // poster tests it without the lock and without a fence, so that a post
    // may miss the thread's going to sleep: that sleep is a short one.
    alignas(cacheLineSize) std::atomic<bool> sleeping{false};
    std::deque<SentMessage*> sent;
    PostedRing posted;
};

// Runs a sent message's handler on the calling thread and replies with its
// result, unless the handler replied already.
void Dispatch(SentMessage& message);

// Lets the sender go on; after this the message may be gone.
void ReplyTo(SentMessage& message, MessageResult result);

// Calls the handler of a window, on the calling thread; 0 for an unknown window.
MessageResult CallWindowHandler(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                MessageParam lParam);

// The queue that sent the message this thread handles now, innermost, as a
// number; 0 when it handles none or has replied to it.
std::uintptr_t SenderOfHandledMessage();

// The queue of the thread that created a window, or null for an unknown window.
std::shared_ptr<MessageQueue> OwnerOf(WindowHandle window);

}  // namespace ttx::platform::posix
