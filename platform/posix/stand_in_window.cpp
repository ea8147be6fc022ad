// A thread that owns one stand-in window and runs its message loop.
#include "platform/posix/stand_in_window.h"

#include <future>
#include <vector>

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
    posix::OwnerOf(window)->RequestQuit();
    thread.join();
}

void StandInWindowThread::Run(WindowHandler handler) {
    const std::shared_ptr<posix::MessageQueue> queue = posix::MessageQueue::OfThisThread();
    std::vector<PostedWindowMessage> batch;
    while (queue->TakePosted(batch)) {
        for (const PostedWindowMessage& message : batch) {
            handler(message.message, message.wParam, message.lParam);
        }
    }
    DestroyStandInWindow(window);
    // A sender that reached the queue just before the window went away gets 0.
    queue->ServePending();
}

}  // namespace ttx::platform
