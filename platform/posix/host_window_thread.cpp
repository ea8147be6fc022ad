// The host window thread on the POSIX stand-in: a stand-in window thread.
#include "platform/host_window_thread.h"

#include "platform/posix/stand_in_window.h"

namespace ttx::platform {

struct HostWindowThread::State {
    explicit State(WindowHandler handler) : window(std::move(handler)) {}
    StandInWindowThread window;
};

HostWindowThread::HostWindowThread(WindowHandler handler)
    : state(std::make_unique<State>(std::move(handler))) {}

HostWindowThread::~HostWindowThread() = default;

WindowHandle HostWindowThread::Handle() const { return state->window.Handle(); }

}  // namespace ttx::platform
