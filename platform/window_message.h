// Window messages to host windows: SendMessageA and PostMessageA on Win32.
// In the POSIX stand-in a window is a 32-bit handle to a stand-in window that
// a thread has created (see platform/posix/stand_in_window.h); a message to a
// null or unknown handle reaches no window and gives 0.
#pragma once

#include <cstdint>

namespace ttx::platform {

using WindowHandle = std::uint32_t;
using MessageParam = std::uintptr_t;
using MessageResult = std::intptr_t;

// A message posted to a window, as the window's thread takes it.
struct PostedWindowMessage {
    WindowHandle window;
    std::uint32_t message;
    MessageParam wParam;
    MessageParam lParam;
};

// Sends a message and waits until the window's thread has handled it.
MessageResult SendWindowMessage(WindowHandle window, std::uint32_t message, MessageParam wParam,
                                MessageParam lParam);

// Queues a message for the window's thread and returns at once.
bool PostWindowMessage(WindowHandle window, std::uint32_t message, MessageParam wParam,
                       MessageParam lParam);

// True while the calling thread is handling a message sent by another thread.
bool InSentMessage();

// Lets the sender of the message being handled go on with this result.
void ReplyToSentMessage(MessageResult result);

}  // namespace ttx::platform
