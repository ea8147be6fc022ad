// The served host window on the POSIX stand-in: a stand-in window of the
// calling thread, whose queue that thread empties when it asks.
#include "platform/served_host_window.h"

#include <chrono>
#include <vector>

#include "platform/posix/message_queue.h"
#include "platform/posix/stand_in_window.h"

namespace ttx::platform {

struct ServedHostWindow::State {
    State(WindowHandler windowHandler, PostedRunHandler postedRunHandler)
        : handler(std::move(windowHandler)),
          runHandler(std::move(postedRunHandler)),
          queue(posix::MessageQueue::OfThisThread()),
          window(CreateStandInWindow(handler)) {}

    void Serve(std::chrono::steady_clock::time_point deadline) {
        queue->TakeArriving(batch, deadline);
        std::span<const PostedWindowMessage> rest(batch);
        while (!rest.empty()) {
            std::size_t run = 0;
            while (run < rest.size() && rest[run].window == window) ++run;
            if (run > 0) {
                HandleRun(rest.first(run));
                rest = rest.subspan(run);
                continue;
            }
            // A message to another window of this thread, in its turn.
            posix::CallWindowHandler(rest[0].window, rest[0].message, rest[0].wParam,
                                     rest[0].lParam);
            rest = rest.subspan(1);
        }
    }

    void HandleRun(std::span<const PostedWindowMessage> run) {
        if (runHandler) {
            runHandler(run);
            return;
        }
        for (const PostedWindowMessage& message : run) {
            handler(message.message, message.wParam, message.lParam);
        }
    }

    WindowHandler handler;
    PostedRunHandler runHandler;
    std::shared_ptr<posix::MessageQueue> queue;
    WindowHandle window;
    std::vector<PostedWindowMessage> batch;
};

ServedHostWindow::ServedHostWindow(WindowHandler handler, PostedRunHandler runHandler)
    : state(std::make_unique<State>(std::move(handler), std::move(runHandler))) {}

ServedHostWindow::~ServedHostWindow() {
    DestroyStandInWindow(state->window);
    // A sender still waiting gets 0; what was posted is handled.
    state->Serve(posix::MessageQueue::noWait);
}

WindowHandle ServedHostWindow::Handle() const { return state->window; }

void ServedHostWindow::ServeQueued() { state->Serve(posix::MessageQueue::noWait); }

void ServedHostWindow::ServeArriving(std::uint32_t milliseconds) {
    state->Serve(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

}  // namespace ttx::platform
