// POSIX side of the observed send: the stand-in knows which thread's queue
// sent the message that a thread handles.
#include "platform/observed_send.h"

#include "platform/posix/message_queue.h"

namespace ttx::platform {

MessageResult ObservedSend::Send(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                 MessageParam lParam) {
    const std::shared_ptr<posix::MessageQueue> own = posix::MessageQueue::OfThisThread();
    inFlight.store(reinterpret_cast<std::uintptr_t>(own.get()));
    const MessageResult result = SendWindowMessage(window, message, wParam, lParam);
    inFlight.store(0);
    return result;
}

bool ObservedSend::HandledByCallingThread() const {
    const std::uintptr_t sending = inFlight.load();
    return sending != 0 && posix::SenderOfHandledMessage() == sending;
}

bool ObservedSend::ReplyIfHandledHere(MessageResult result) {
    if (!HandledByCallingThread()) return false;
    ReplyToSentMessage(result);
    return true;
}

}  // namespace ttx::platform
