// The host application as the host-boundary fuzz target plays it: a
// recording host with two live windows that answer alike, a window handle
// that was destroyed, and the answer to MSG_FILTER_OPEN that the script
// chooses. A broken promise to the host aborts.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "tests/support/recording_host.h"

namespace ttx::fuzz {

class FakeHost {
  public:
    FakeHost();

    platform::WindowHandle HostWindow() const { return host.HostWindow(0); }
    platform::WindowHandle OtherWindow() const { return host.HostWindow(1); }
    platform::WindowHandle DestroyedWindow() const { return destroyed; }

    // How the next MSG_FILTER_OPEN is answered, and the filter handle that an
    // accepting host stores in the request.
    void SetAnswer(bool accept, std::uint32_t filterHandle) {
        host.SetAnswer(accept, filterHandle);
    }
    // The device id that Module_GetInfo has just handed the module. The
    // worker fills a subtitle record before it sends it, while the host may
    // hand over another id: a record may carry any id given since Reset.
    void DeviceIdGiven(std::uint32_t deviceId);
    // Accepting, handle 0, no filter registered, no device id given.
    void Reset();

    // True while the host holds a registration: an open that it accepted,
    // with no close since.
    bool Registered() { return host.Registered(); }
    // The data callback of the last request, or null before the first.
    StreamDataCallback Callback() { return host.Callback(); }

  private:
    // The recording host's hooks, on its windows' threads.
    void Opened(const FilterRequest& request);
    void Subtitled(const SubtitleText& record);

    std::mutex mutex;  // the windows' threads and the fuzzing thread
    std::set<std::uint32_t> deviceIds;
    const platform::WindowHandle destroyed;
    test::RecordingHost host;  // last: its windows' threads end first
};

}  // namespace ttx::fuzz
