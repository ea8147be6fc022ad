// The message queue of one thread in the POSIX stand-in, as Windows keeps one
// per thread: messages sent to the thread's windows by other threads, which
// run on this thread while their senders wait, and posted messages, which
// this thread takes when it asks for them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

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

struct PostedMessage {
    WindowHandle window;
    std::uint32_t message;
    MessageParam wParam;
    MessageParam lParam;
};

class MessageQueue {
  public:
    // The calling thread's queue, made on first use; it lives as long as a
    // window of the thread refers to it.
    static std::shared_ptr<MessageQueue> OfThisThread();

    // From another thread: queues a sent message for this queue's thread.
    void Deliver(SentMessage& message);
    void Deliver(const PostedMessage& message);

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

    std::mutex mutex;
    std::condition_variable signal;
    std::deque<SentMessage*> sent;
    std::deque<PostedMessage> posted;
};

// Runs a sent message's handler on the calling thread and replies with its
// result, unless the handler replied already.
void Dispatch(SentMessage& message);

// Lets the sender go on; after this the message may be gone.
void ReplyTo(SentMessage& message, MessageResult result);

// Calls the handler of a window, on the calling thread; 0 for an unknown window.
MessageResult CallWindowHandler(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                MessageParam lParam);

// The queue of the thread that created a window, or null for an unknown window.
std::shared_ptr<MessageQueue> OwnerOf(WindowHandle window);

}  // namespace ttx::platform::posix
