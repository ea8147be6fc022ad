// The host window natively: a stand-in window on a thread of its own. The
// waiting thread sleeps on a condition variable while the window's thread
// handles the messages.
#include "tests/host/host_window.h"

#include <condition_variable>
#include <mutex>

#include "platform/posix/message_queue.h"

namespace ttx::test {
namespace {

// Posted to the window with the address of a task to run on its thread.
constexpr std::uint32_t runTaskMessage = 0x8F00;

}  // namespace

struct HostWindow::State {
    explicit State(platform::WindowHandler handler)
        : window([handler = std::move(handler)](std::uint32_t message,
                                                platform::MessageParam wParam,
                                                platform::MessageParam lParam) {
              if (message != runTaskMessage) return handler(message, wParam, lParam);
              (*reinterpret_cast<const std::function<void()>*>(wParam))();
              return platform::MessageResult{0};
          }) {}

    std::mutex mutex;
    std::condition_variable changed;
    platform::HostWindowThread window;
};

HostWindow::HostWindow(platform::WindowHandler handler)
    : state(std::make_unique<State>(std::move(handler))) {}

HostWindow::~HostWindow() = default;

platform::WindowHandle HostWindow::Handle() const { return state->window.Handle(); }

void HostWindow::WaitUntil(const std::function<bool()>& done) {
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, done);
}

void HostWindow::Wake() {
    // Taking the lock orders this wake after a waiter's test of its condition.
    { std::lock_guard lock(state->mutex); }
    state->changed.notify_all();
}

void HostWindow::WaitForSentMessage() {
    platform::posix::MessageQueue::OfThisThread()->WaitForSent();
}

void HostWindow::RunOnWindowThread(const std::function<void()>& task) {
    bool ran = false;
    const std::function<void()> run = [&] {
        task();
        // Notified under the lock: once the waiter sees ran, run may be gone.
        std::lock_guard lock(state->mutex);
        ran = true;
        state->changed.notify_all();
    };
    platform::PostWindowMessage(Handle(), runTaskMessage,
                                reinterpret_cast<platform::MessageParam>(&run), 0);
    WaitUntil([&] { return ran; });
}

}  // namespace ttx::test
