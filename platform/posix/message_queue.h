// The message queue of one thread in the POSIX stand-in, as Windows keeps one
// per thread: messages sent to the thread's windows by other threads, which
// run on this thread while their senders wait, and posted messages, which
// this thread takes when it asks for them. The queue's thread sleeps on a
// condition variable while it has nothing to do, and every delivery, reply
// or wake that it needs wakes it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
    // As many posted messages as a Windows message queue holds.
    static constexpr std::size_t postedCapacity = 10000;

    // The calling thread's queue, made on first use; it lives as long as a
    // window of the thread refers to it, or a thread that posted to one last.
    static std::shared_ptr<MessageQueue> OfThisThread();

    // From another thread: queues a sent message for this queue's thread.
    void Deliver(SentMessage& message);
    // Any thread: queues a posted message; false when the queue is full, as
    // Windows refuses a post to a full queue.
    bool Deliver(const PostedWindowMessage& message);

    // On this queue's thread: serves sent messages until done() holds. Every
    // sent message queued is served before done is tested, under the
    // queue's lock, after every wake.
    void ServeSentUntil(const std::function<bool()>& done);

    // On this queue's thread: serves the sent messages that are queued now.
    void ServePending();

    // On this queue's thread: waits until messages are posted, serving sent
    // messages meanwhile, and moves every posted message into batch, oldest
    // first, so that one wake serves them all. False, with batch empty, once
    // a quit is requested and every message posted before it was taken.
    bool TakePosted(std::vector<PostedWindowMessage>& batch);

    // A deadline for TakeArriving that has passed already, known without
    // reading the clock.
    static constexpr std::chrono::steady_clock::time_point noWait =
        std::chrono::steady_clock::time_point::min();

    // On this queue's thread: serves the sent messages queued, waiting until
    // the deadline for one to come when none is, and moves every posted
    // message into batch, oldest first. Returns at once when a message is
    // queued, and at the deadline when none comes; the time passing is no
    // wake-up that a delivery needs, for every delivery wakes the thread.
    void TakeArriving(std::vector<PostedWindowMessage>& batch,
                      std::chrono::steady_clock::time_point deadline);

    // On this queue's thread: returns once a sent message is queued, serving
    // none, as a Windows thread's wait for QS_SENDMESSAGE does. For tests
    // that must know that a sender waits for this thread.
    void WaitForSent();

    // Any thread: asks the queue's thread to end its loop, as PostQuitMessage
    // does: a request kept apart from the posted messages, which a full queue
    // cannot refuse.
    void RequestQuit();

    // Wakes this queue's thread so that it tests its condition again.
    void Wake();

  private:
    friend void ReplyTo(SentMessage& message, MessageResult result);

    // With the mutex held: serves sent messages until done() holds, or the
    // deadline passes; false then. A deadline of noWait serves what is
    // queued and waits for nothing.
    bool ServeSentUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done,
                        std::chrono::steady_clock::time_point deadline =
                            std::chrono::steady_clock::time_point::max());
    // With the mutex held, after a change: wakes the queue's thread if it sleeps.
    void Signal();

    std::mutex mutex;
    std::condition_variable signal;
    // Every field below is guarded by the mutex.
    // Only the queue's thread waits on the signal. Set while it sleeps and
    // cleared by the first change that wakes it: the changes that follow
    // before it runs add no second wake-up.
    bool sleeping = false;
    bool quitRequested = false;
    // The last batch taken, counted against the capacity until the queue's
    // thread asks for the next: as on Windows, the queue holds every message
    // that its thread has not yet handled.
    std::size_t inHand = 0;
    std::uint64_t sentServed = 0;  // sent messages dispatched so far
    std::deque<SentMessage*> sent;
    std::vector<PostedWindowMessage> posted;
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

// Any thread: queues a posted message for the thread that created its
// window; false for an unknown window or a full queue. Without a lock while
// the registry has not changed since the thread's last post to the window.
bool PostToOwner(const PostedWindowMessage& message);

}  // namespace ttx::platform::posix
