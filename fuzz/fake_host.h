// The host application as the host-boundary fuzz target plays it: two live
// windows on threads of their own that share one state, a window handle that
// was destroyed, and the answer to MSG_FILTER_OPEN that the script chooses.
// It checks every request against what the module promises the host and
// aborts on a broken promise.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "host/module_context.h"
#include "intake/filter_request.h"
#include "intake/host_interface.h"
#include "platform/posix/stand_in_window.h"
#include "teletext/subtitle_text.h"

namespace ttx::fuzz {

class FakeHost {
  public:
    FakeHost();

    platform::WindowHandle HostWindow() const { return host.Handle(); }
    platform::WindowHandle OtherWindow() const { return other.Handle(); }
    platform::WindowHandle DestroyedWindow() const { return destroyed; }

    // How the next MSG_FILTER_OPEN is answered, and the filter handle that an
    // accepting host stores in the request.
    void SetAnswer(bool accept, std::uint32_t filterHandle);
    // The device id that Module_GetInfo has just handed the module. The
    // worker fills a subtitle record before it sends it, while the host may
    // hand over another id: a record may carry any id given since Reset.
    void DeviceIdGiven(std::uint32_t deviceId);
    // Accepting, handle 0, no filter registered, no device id given.
    void Reset();

    // True while the host holds a registration: an open that it accepted,
    // with no close since.
    bool Registered();
    // The data callback of the last request, or null before the first.
    StreamDataCallback Callback();

  private:
    platform::MessageResult Handle(std::uint32_t message, platform::MessageParam wParam,
                                   platform::MessageParam lParam);
    platform::MessageResult Open(FilterRequest& request);
    void Close(std::uint32_t filterHandle);

    std::mutex mutex;  // the windows' threads and the fuzzing thread
    bool accept = true;
    std::uint32_t handleToGive = 0;
    bool registered = false;
    std::uint32_t registeredHandle = 0;
    StreamDataCallback callback = nullptr;
    std::set<std::uint32_t> deviceIds;
    platform::WindowHandle destroyed = 0;
    platform::StandInWindowThread host;
    platform::StandInWindowThread other;
};

// Aborts unless the record is as MSG_SUBTITLE_TEXT promises: its size, each
// line ended by a 0 unit, a PTS of 33 bits.
void CheckSubtitleRecord(const char* target, const SubtitleText& record);

}  // namespace ttx::fuzz
