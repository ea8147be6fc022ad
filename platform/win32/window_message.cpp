// Win32 side of the window messages: the real USER32 calls.
#include "platform/window_message.h"

#include <windows.h>

namespace ttx::platform {
namespace {

// Converts the portable handles and parameters to USER32 types and forwards each call. A receiver
// for which InSentMessage is true can release the blocked sender early through ReplyToSentMessage
// and go on working.
HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

}  // namespace

MessageResult SendWindowMessage(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                MessageParam lParam) {
    return SendMessageA(ToHwnd(window), message, static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam));
}

// True means only that the message was queued, not that it was handled.
bool PostWindowMessage(WindowHandle window, std::uint32_t message, MessageParam wParam,
                       MessageParam lParam) {
    return PostMessageA(ToHwnd(window), message, static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam)) != FALSE;
}

// False for a message the thread sent to its own window.
bool InSentMessage() { return InSendMessage() != FALSE; }

void ReplyToSentMessage(MessageResult result) { ReplyMessage(result); }

}  // namespace ttx::platform
