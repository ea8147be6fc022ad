// POSIX stand-in for SendMessageA and PostMessageA between threads.
#include "platform/window_message.h"

#include "platform/posix/message_queue.h"

namespace ttx::platform {

MessageResult SendWindowMessage(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                MessageParam lParam) {
    const std::shared_ptr<posix::MessageQueue> owner = posix::OwnerOf(window);
    if (!owner) return 0;
    const std::shared_ptr<posix::MessageQueue> own = posix::MessageQueue::OfThisThread();
    if (owner == own) return posix::CallWindowHandler(window, message, wParam, lParam);

    posix::SentMessage sent{window, message, wParam, lParam, own.get()};
    owner->Deliver(sent);
    // As on Windows, a thread that waits for its own send serves the messages
    // that other threads send to it meanwhile.
    own->ServeSentUntil([&sent] { return sent.replied; });
    return sent.result;
}

bool PostWindowMessage(WindowHandle window, std::uint32_t message, MessageParam wParam,
                       MessageParam lParam) {
    return posix::PostToOwner(PostedWindowMessage{window, message, wParam, lParam});
}

}  // namespace ttx::platform
