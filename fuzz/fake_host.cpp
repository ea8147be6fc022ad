// The fuzz target's host: the device ids that its requests must carry.
#include "fuzz/fake_host.h"

#include <string>

#include "fuzz/fuzz_targets.h"
#include "host/module_context.h"

namespace ttx::fuzz {

// The hooks capture this and use the mutex and the set of ids, so host must be constructed after
// both. The member order in the class decides that, not the order written here.
FakeHost::FakeHost()
    : destroyed(test::RecordingHost::DestroyedWindow()),
      host({.hostWindows = 2,
            .notifyWindows = 0,
            .dataCallback = &OnStreamData,
            .hooks = {
                .onOpen = [this](const FilterRequest& request, std::uint32_t,
                                 bool) { Opened(request); },
                .onSubtitle = [this](const SubtitleText& record,
                                     std::uint32_t) { Subtitled(record); },
                .onProblem = [](const std::string& what) { Fail("host", what.c_str()); },
            }}) {}

void FakeHost::DeviceIdGiven(std::uint32_t deviceId) {
    std::lock_guard lock(mutex);
    deviceIds.insert(deviceId);
}

void FakeHost::Reset() {
    host.Reset();
    std::lock_guard lock(mutex);
    // From here until the next DeviceIdGiven, a subtitle record with any id aborts the run.
    deviceIds.clear();
}

void FakeHost::Opened(const FilterRequest& request) {
    // Only the low 16 bits are compared: id 0x12345 must arrive as 0x2345. Unlike a subtitle, a
    // request must match the id that the module holds at this moment.
    if (request.deviceId != static_cast<std::uint16_t>(Values().hostDeviceId.load())) {
        Fail("host", "filter request with another device id");
    }
}

void FakeHost::Subtitled(const SubtitleText& record) {
    std::lock_guard lock(mutex);
    if (deviceIds.count(record.hostDeviceId) == 0) {
        Fail("host", "subtitle with a device id never given");
    }
}

}  // namespace ttx::fuzz
