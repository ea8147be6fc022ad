// The served host window on the POSIX stand-in: a stand-in window of the
// calling thread, whose queue that thread empties when it asks.
#include "platform/served_host_window.h"

#include <chrono>
#include <vector>

#include "platform/posix/message_queue.h"
#include "platform/posix/stand_in_window.h"

namespace ttx::platform {

struct ServedHostWindow::State {
    explicit State(WindowHandler windowHandler)
        : handler(std::move(windowHandler)),
          queue(posix::MessageQueue::OfThisThread()),
          window(CreateStandInWindow(handler)) {}

    void Serve(std::chrono::steady_clock::time_point deadline) {
        queue->TakeArriving(batch, deadline);
        for (const posix::PostedMessage& message : batch) {
            if (message.window == window) {
                handler(message.message, message.wParam, message.lParam);
            } else {
                posix::CallWindowHandler(message.window, message.message, message.wParam,
                                         message.lParam);
            }
        }
    }

    WindowHandler handler;
    std::shared_ptr<posix::MessageQueue> queue;
    WindowHandle window;
    std::vector<posix::PostedMessage> batch;
};

ServedHostWindow::ServedHostWindow(WindowHandler handler)
    : state(std::make_unique<State>(std::move(handler))) {}

ServedHostWindow::~ServedHostWindow() {
    DestroyStandInWindow(state->window);
    // What is left reaches no window; a sender gets 0.
    state->Serve(std::chrono::steady_clock::now());
}

WindowHandle ServedHostWindow::Handle() const { return state->window; }

void ServedHostWindow::ServeQueued() { state->Serve(std::chrono::steady_clock::now()); }

void ServedHostWindow::ServeArriving(std::uint32_t milliseconds) {
    state->Serve(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

}  // namespace ttx::platform
