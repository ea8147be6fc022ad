// Per-thread message queues and the window registry of the POSIX stand-in.
#include "platform/posix/message_queue.h"

#include <atomic>
#include <map>

#include "platform/posix/stand_in_window.h"

namespace ttx::platform::posix {
namespace {

struct WindowEntry {
    std::shared_ptr<MessageQueue> owner;
    std::shared_ptr<WindowHandler> handler;
};

std::mutex registryMutex;
std::map<WindowHandle, WindowEntry> windows;
WindowHandle nextWindow = 0x00010000;
// Counts the changes of the registry, each made under its mutex: a thread
// that finds the count as it was at its last look-up knows that the window
// it found then still exists with the same owner, and takes no lock.
std::atomic<std::uint64_t> registryChanges{0};

// The sent message that this thread is handling, and whether it was replied.
struct CurrentSent {
    SentMessage* message = nullptr;
    bool replied = false;
};
thread_local CurrentSent currentSent;

// The holder of the thread's queue is destroyed when the thread ends, and for
// the main thread at exit before the static objects are: the module's parser
// is one of them, and its destruction waits for its worker, which needs a
// queue. From then on every call gets a queue of its own, and every post
// looks its window up under the registry's lock.
thread_local bool threadQueueGone = false;
struct ThreadQueue {
    std::shared_ptr<MessageQueue> queue;
    // The window this thread posted to last, its owner and the count of
    // registry changes when it was looked up: the module's worker posts every
    // notification to the one window that the host gave it.
    WindowHandle postedWindow = 0;
    std::uint64_t postedWindowChanges = 0;
    std::shared_ptr<MessageQueue> postedWindowOwner;
    ~ThreadQueue() { threadQueueGone = true; }
};
thread_local ThreadQueue threadQueue;

// Under the registry's lock: records a change that makes every cached
// look-up stale.
void CountRegistryChange() { registryChanges.fetch_add(1, std::memory_order_release); }

}  // namespace

std::shared_ptr<MessageQueue> MessageQueue::OfThisThread() {
    if (threadQueueGone) return std::make_shared<MessageQueue>();
    if (!threadQueue.queue) threadQueue.queue = std::make_shared<MessageQueue>();
    return threadQueue.queue;
}

void MessageQueue::Deliver(SentMessage& message) {
    std::lock_guard lock(mutex);
    sent.push_back(&message);
    Signal();
}

bool MessageQueue::Deliver(const PostedWindowMessage& message) {
    std::lock_guard lock(mutex);
    if (posted.size() + inHand >= postedCapacity) return false;
    posted.push_back(message);
    Signal();
    return true;
}

void MessageQueue::ServeSentUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    ServeSentUntil(lock, done);
}

void MessageQueue::ServePending() {
    ServeSentUntil([this] { return sent.empty(); });
}

bool MessageQueue::TakePosted(std::vector<PostedWindowMessage>& batch) {
    batch.clear();
    std::unique_lock lock(mutex);
    inHand = 0;
    ServeSentUntil(lock, [this] { return !posted.empty() || quitRequested; });
    // Swapped, not copied: both vectors keep their room, so that a stream of
    // posts allocates nothing once they have grown.
    batch.swap(posted);
    inHand = batch.size();
    return !batch.empty();
}

void MessageQueue::TakeArriving(std::vector<PostedWindowMessage>& batch,
                                std::chrono::steady_clock::time_point deadline) {
    batch.clear();
    std::unique_lock lock(mutex);
    inHand = 0;
    const std::uint64_t servedBefore = sentServed;
    ServeSentUntil(
        lock, [&] { return sentServed != servedBefore || !posted.empty() || quitRequested; },
        deadline);
    batch.swap(posted);
    inHand = batch.size();
}

void MessageQueue::WaitForSent() {
    std::unique_lock lock(mutex);
    while (sent.empty()) {
        sleeping = true;
        signal.wait(lock);
        sleeping = false;
    }
}

void MessageQueue::RequestQuit() {
    std::lock_guard lock(mutex);
    quitRequested = true;
    Signal();
}

void MessageQueue::Wake() {
    std::lock_guard lock(mutex);
    Signal();
}

bool MessageQueue::ServeSentUntil(std::unique_lock<std::mutex>& lock,
                                  const std::function<bool()>& done,
                                  std::chrono::steady_clock::time_point deadline) {
    bool timedOut = false;
    for (;;) {
        // Sent messages first, as Windows dispatches them before it returns
        // a posted one: a sender waits, and a stream of posts must not keep
        // it waiting.
        if (!sent.empty()) {
            SentMessage* message = sent.front();
            sent.pop_front();
            lock.unlock();
            Dispatch(*message);
            lock.lock();
            ++sentServed;
            continue;
        }
        if (done()) return true;
        // A deadline of now asks the system nothing, not even the time; a
        // later one is found passed by the wait that reaches it.
        if (deadline == noWait || timedOut) return false;
        // The condition is tested again after every wake: a wake may be
        // spurious, or for a change that done() does not wait for.
        sleeping = true;
        if (deadline == std::chrono::steady_clock::time_point::max()) {
            signal.wait(lock);
        } else {
            timedOut = signal.wait_until(lock, deadline) == std::cv_status::timeout;
        }
        sleeping = false;
    }
}

void MessageQueue::Signal() {
    if (!sleeping) return;
    sleeping = false;
    signal.notify_one();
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

bool PostToOwner(const PostedWindowMessage& message) {
    if (threadQueueGone) {
        const std::shared_ptr<MessageQueue> owner = OwnerOf(message.window);
        return owner && owner->Deliver(message);
    }
    ThreadQueue& cache = threadQueue;
    // A window destroyed before this call began has changed the count, and
    // the post fails as it did when it was looked up under the lock.
    if (cache.postedWindow != message.window ||
        cache.postedWindowChanges != registryChanges.load(std::memory_order_acquire)) {
        std::lock_guard lock(registryMutex);
        const auto entry = windows.find(message.window);
        cache.postedWindow = message.window;
        cache.postedWindowChanges = registryChanges.load(std::memory_order_relaxed);
        cache.postedWindowOwner = entry == windows.end() ? nullptr : entry->second.owner;
    }
    // The cache holds the owner, so that it outlives the delivery even when
    // its window and thread go meanwhile.
    return cache.postedWindowOwner && cache.postedWindowOwner->Deliver(message);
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
    posix::CountRegistryChange();
    return window;
}

void DestroyStandInWindow(WindowHandle window) {
    std::lock_guard lock(posix::registryMutex);
    posix::windows.erase(window);
    posix::CountRegistryChange();
}

}  // namespace ttx::platform
