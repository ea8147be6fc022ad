// Per-thread message queues and the window registry of the POSIX stand-in.
#include "platform/posix/message_queue.h"

#include <chrono>
#include <map>

#include "platform/posix/stand_in_window.h"
#include "platform/spin_wait.h"

namespace ttx::platform::posix {
namespace {

struct WindowEntry {
    std::shared_ptr<MessageQueue> owner;
    std::shared_ptr<WindowHandler> handler;
};

std::mutex registryMutex;
std::map<WindowHandle, WindowEntry> windows;
WindowHandle nextWindow = 0x00010000;

// The sent message that this thread is handling, and whether it was replied.
struct CurrentSent {
    SentMessage* message = nullptr;
    bool replied = false;
};
thread_local CurrentSent currentSent;

// The holder of the thread's queue is destroyed when the thread ends, and for
// the main thread at exit before the static objects are: the module's parser
// is one of them, and its destruction waits for its worker, which needs a
// queue. From then on every call gets a queue of its own.
thread_local bool threadQueueGone = false;
struct ThreadQueue {
    std::shared_ptr<MessageQueue> queue;
    ~ThreadQueue() { threadQueueGone = true; }
};
thread_local ThreadQueue threadQueue;

// While a stream plays, the module posts a notification every few
// microseconds, and seldom pauses for more than a millisecond. A queue's
// thread that watches its queue that long before it sleeps takes the next
// one without a sleep, and spares the poster the system call that waking it
// costs, and itself the wake-up's delay.
constexpr auto spinTime = std::chrono::microseconds(1000);
// The longest that a post may wait for a thread that was going to sleep.
constexpr auto missedPostDelay = std::chrono::milliseconds(1);

}  // namespace

std::shared_ptr<MessageQueue> MessageQueue::OfThisThread() {
    // Not make_shared: every post takes a reference, and the count would share
    // the queue's cache lines, which its own thread watches.
    if (threadQueueGone) return std::shared_ptr<MessageQueue>(new MessageQueue);
    if (!threadQueue.queue) threadQueue.queue = std::shared_ptr<MessageQueue>(new MessageQueue);
    return threadQueue.queue;
}

void MessageQueue::Deliver(SentMessage& message) {
    std::lock_guard lock(mutex);
    sent.push_back(&message);
    Signal();
}

bool MessageQueue::Deliver(const PostedMessage& message) {
    if (!posted.Put(message)) return false;
    // No fence between the post and this test, which would make the poster
    // wait for its stores to reach the other core: a post that misses the
    // thread's going to sleep is taken when its first, short sleep ends. The
    // compiler keeps the order, so that the miss stays that rare.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (sleeping.load(std::memory_order_relaxed)) {
        std::lock_guard lock(mutex);
        Signal();
    }
    return true;
}

void MessageQueue::ServeSentUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    for (;;) {
        // Taken before done() is tested: a post that done() missed shows as
        // a change.
        const Changes seen = ChangesNow();
        if (done()) return;
        if (sent.empty()) {
            WaitForChange(lock, seen);
            continue;
        }
        SentMessage* message = sent.front();
        sent.pop_front();
        lock.unlock();
        Dispatch(*message);
        lock.lock();
    }
}

void MessageQueue::ServePending() {
    ServeSentUntil([this] { return sent.empty(); });
}

PostedMessage MessageQueue::TakePosted() {
    ServeSentUntil([this] { return posted.HasMessages(); });
    return *posted.Take();
}

void MessageQueue::Wake() {
    std::lock_guard lock(mutex);
    Signal();
}

MessageQueue::Changes MessageQueue::ChangesNow() const {
    return {changes.load(std::memory_order_relaxed), posted.PostCount()};
}

void MessageQueue::WaitForChange(std::unique_lock<std::mutex>& lock, const Changes& seen) {
    // Messages posted before, which a thread that waits for a reply leaves
    // queued, wake no one: a post changes the count of posts.
    const auto changed = [&] { return ChangesNow() != seen; };
    lock.unlock();
    SpinFor(spinTime, changed);
    lock.lock();
    sleeping.store(true, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Only a post that came while the flag was being set can have missed
    // it; every later one sees it and wakes the thread.
    if (!signal.wait_for(lock, missedPostDelay, changed)) signal.wait(lock, changed);
    sleeping.store(false, std::memory_order_relaxed);
}

void MessageQueue::Signal() {
    changes.fetch_add(1, std::memory_order_relaxed);
    // Only this queue's thread waits on the signal.
    if (sleeping.load(std::memory_order_relaxed)) signal.notify_one();
}

void Dispatch(SentMessage& message) {
    const CurrentSent outer = currentSent;
    currentSent = CurrentSent{&message, false};
    const MessageResult result =
        CallWindowHandler(message.window, message.message, message.wParam, message.lParam);
    if (!currentSent.replied) ReplyTo(message, result);
    currentSent = outer;
}

void ReplyTo(SentMessage& message, MessageResult result) {
    MessageQueue& sender = *message.sender;
    std::lock_guard lock(sender.mutex);
    message.result = result;
    message.replied = true;
    sender.Signal();
}

MessageResult CallWindowHandler(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                MessageParam lParam) {
    std::shared_ptr<WindowHandler> handler;
    {
        std::lock_guard lock(registryMutex);
        const auto entry = windows.find(window);
        if (entry == windows.end()) return 0;
        handler = entry->second.handler;
    }
    return (*handler)(message, wParam, lParam);
}

std::shared_ptr<MessageQueue> OwnerOf(WindowHandle window) {
    std::lock_guard lock(registryMutex);
    const auto entry = windows.find(window);
    return entry == windows.end() ? nullptr : entry->second.owner;
}

std::uintptr_t SenderOfHandledMessage() {
    // Once replied, the message may be gone with its sender's frame.
    if (currentSent.message == nullptr || currentSent.replied) return 0;
    return reinterpret_cast<std::uintptr_t>(currentSent.message->sender);
}

}  // namespace ttx::platform::posix

namespace ttx::platform {

using posix::currentSent;

bool InSentMessage() { return currentSent.message != nullptr; }

void ReplyToSentMessage(MessageResult result) {
    if (currentSent.message == nullptr || currentSent.replied) return;
    currentSent.replied = true;
    posix::ReplyTo(*currentSent.message, result);
}

WindowHandle CreateStandInWindow(WindowHandler handler) {
    std::lock_guard lock(posix::registryMutex);
    const WindowHandle window = posix::nextWindow++;
    posix::windows[window] = posix::WindowEntry{
        posix::MessageQueue::OfThisThread(), std::make_shared<WindowHandler>(std::move(handler))};
    return window;
}

void DestroyStandInWindow(WindowHandle window) {
    std::lock_guard lock(posix::registryMutex);
    posix::windows.erase(window);
}

}  // namespace ttx::platform
