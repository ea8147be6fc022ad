// A thread that owns one stand-in window and runs its message loop.
#include "platform/posix/stand_in_window.h"

#include <future>

#include "platform/posix/message_queue.h"

namespace ttx::platform {

StandInWindowThread::StandInWindowThread(WindowHandler handler) {
    std::promise<WindowHandle> created;
    std::future<WindowHandle> handle = created.get_future();
    thread = std::thread([this, &created, handler = std::move(handler)]() mutable {
        created.set_value(CreateStandInWindow(handler));
        Run(std::move(handler));
    });
    window = handle.get();
}

StandInWindowThread::~StandInWindowThread() {
    // A posted message to no window tells the loop to end; a full queue
    // takes it once the loop has taken another.
    const std::shared_ptr<posix::MessageQueue> queue = posix::OwnerOf(window);
    while (!queue->Deliver(posix::PostedMessage{0, 0, 0, 0})) std::this_thread::yield();
    thread.join();
}

void StandInWindowThread::Run(WindowHandler handler) {
    const std::shared_ptr<posix::MessageQueue> queue = posix::MessageQueue::OfThisThread();
    for (;;) {
        const posix::PostedMessage message = queue->TakePosted();
        if (message.window == 0) break;
        handler(message.message, message.wParam, message.lParam);
    }
    DestroyStandInWindow(window);
    // A sender that reached the queue just before the window went away gets 0.
    queue->ServePending();
}

}  // namespace ttx::platform
