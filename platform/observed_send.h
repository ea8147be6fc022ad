// A SendMessageA that the thread it was sent to can recognise while it
// handles it: the module's worker sends its subtitle text this way, so that
// a host window thread that stops the module from inside that very handler
// can let the worker's send return, and only that send.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/window_message.h"

namespace ttx::platform {

class ObservedSend {
  public:
    // Sending thread, one send at a time: sends the message and waits until
    // the window's thread has handled it (or replied to it).
    MessageResult Send(WindowHandle window, std::uint32_t message, MessageParam wParam,
                       MessageParam lParam);

    // Any thread: true when the message that the calling thread is handling
    // at this moment, innermost, is this send's, not yet replied to.
    bool HandledByCallingThread() const;

    // When HandledByCallingThread, replies result to the send, so that the
    // sender goes on while the handler has not returned yet. Every other
    // message keeps its own reply. True when it replied.
    bool ReplyIfHandledHere(MessageResult result);

  private:
    // While a send waits, what tells it apart on the receiving side: on
    // Win32 the receiving thread's identifier, in the POSIX stand-in the
    // sending thread's queue. 0 while no send waits.
    std::atomic<std::uintptr_t> inFlight{0};
};

}  // namespace ttx::platform
