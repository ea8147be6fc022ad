// Win32 side of the observed send. Windows does not say which thread sent
// the message being handled, so the receiver takes the send for the one it
// handles when the send waits for this thread, the thread is inside a sent
// message that nobody replied to yet, and no sent message waits in its
// queue: a send that waits for it is either queued there or being handled.
#include "platform/observed_send.h"

#include <windows.h>

namespace ttx::platform {

MessageResult ObservedSend::Send(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                 MessageParam lParam) {
    const HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    inFlight.store(GetWindowThreadProcessId(target, nullptr));
    const LRESULT result =
        SendMessageA(target, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    inFlight.store(0);
    return result;
}

bool ObservedSend::HandledByCallingThread() const {
    if (inFlight.load() != GetCurrentThreadId()) return false;
    if ((InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_REPLIED)) != ISMEX_SEND) return false;
    return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0;
}

bool ObservedSend::ReplyIfHandledHere(MessageResult result) {
    if (!HandledByCallingThread()) return false;
    ReplyMessage(result);
    return true;
}

}  // namespace ttx::platform
