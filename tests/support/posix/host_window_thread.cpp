// The test host window on the POSIX stand-in.
#include "tests/support/host_window_thread.h"

#include "platform/posix/stand_in_window.h"

namespace ttx::test {

// Keeps the platform's window in a State defined here, so that the header needs no platform window
// class.
struct HostWindowThread::State {
    explicit State(HostHandler handler) : window(std::move(handler)) {}
    platform::StandInWindowThread window;
};

HostWindowThread::HostWindowThread(HostHandler handler)
    : state(std::make_unique<State>(std::move(handler))) {}

// Defined after State, because unique_ptr can delete only a complete type.
HostWindowThread::~HostWindowThread() = default;

platform::WindowHandle HostWindowThread::Handle() const { return state->window.Handle(); }

}  // namespace ttx::test
