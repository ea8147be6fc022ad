// The fuzz targets' host: the requests' checks and the answers.
#include "fuzz/fake_host.h"

#include "fuzz/fuzz_targets.h"
#include "intake/stream_filter_client.h"

namespace ttx::fuzz {

void CheckSubtitleRecord(const char* target, const SubtitleText& record) {
    if (record.size != sizeof(SubtitleText)) Fail(target, "subtitle record of the wrong size");
    for (int line = 0; line < subtitleLines; ++line) {
        if (record.text[line * subtitleLineUnits + subtitleLineUnits - 1] != 0) {
            Fail(target, "subtitle line without its terminating unit");
        }
    }
    if (record.pts < 0 || record.pts >= std::int64_t{1} << 33) Fail(target, "PTS out of 33 bits");
}

FakeHost::FakeHost()
    : host([this](std::uint32_t message, platform::MessageParam wParam,
                  platform::MessageParam lParam) { return Handle(message, wParam, lParam); }),
      other([this](std::uint32_t message, platform::MessageParam wParam,
                   platform::MessageParam lParam) { return Handle(message, wParam, lParam); }) {
    destroyed = platform::CreateStandInWindow(
        [](std::uint32_t, platform::MessageParam, platform::MessageParam) {
            return platform::MessageResult{0};
        });
    platform::DestroyStandInWindow(destroyed);
}

void FakeHost::SetAnswer(bool accepting, std::uint32_t filterHandle) {
    std::lock_guard lock(mutex);
    accept = accepting;
    handleToGive = filterHandle;
}

void FakeHost::DeviceIdGiven(std::uint32_t deviceId) {
    std::lock_guard lock(mutex);
    deviceIds.insert(deviceId);
}

void FakeHost::Reset() {
    std::lock_guard lock(mutex);
    accept = true;
    handleToGive = 0;
    registered = false;
    deviceIds.clear();
}

bool FakeHost::Registered() {
    std::lock_guard lock(mutex);
    return registered;
}

StreamDataCallback FakeHost::Callback() {
    std::lock_guard lock(mutex);
    return callback;
}

platform::MessageResult FakeHost::Handle(std::uint32_t message, platform::MessageParam wParam,
                                         platform::MessageParam lParam) {
    // Requests are sent; page-arrival notifications, whatever their number,
    // are posted.
    if (!platform::InSentMessage()) return 0;
    if (message != WM_USER_MESSAGE) Fail("host", "request with another message number");
    switch (wParam) {
        case MSG_FILTER_OPEN:
            return Open(*reinterpret_cast<FilterRequest*>(lParam));
        case MSG_FILTER_CLOSE:
            Close(static_cast<std::uint32_t>(lParam));
            return 0;
        case MSG_SUBTITLE_TEXT: {
            const auto& record = *reinterpret_cast<const SubtitleText*>(lParam);
            CheckSubtitleRecord("host", record);
            std::lock_guard lock(mutex);
            if (deviceIds.count(record.hostDeviceId) == 0) {
                Fail("host", "subtitle with a device id never given");
            }
            return 0;
        }
        default:
            Fail("host", "unknown request");
    }
}

platform::MessageResult FakeHost::Open(FilterRequest& request) {
    if (request.deviceId != static_cast<std::uint16_t>(Values().hostDeviceId.load())) {
        Fail("host", "filter request with another device id");
    }
    if ((request.pid & 0x8000) == 0 || request.streamId != 0xBD || request.filterHandle != 0 ||
        request.five != 5 || request.allOnes != 0xFF || request.three != 3 || request.one != 1) {
        Fail("host", "filter request with a wrong constant");
    }
    const auto requested =
        reinterpret_cast<StreamDataCallback>(platform::FromWirePointer(request.dataCallback));
    if (requested != &OnStreamData) Fail("host", "filter request without the data callback");

    std::lock_guard lock(mutex);
    callback = requested;
    if (!accept) return 0;
    // The host owns the handle field while the filter is registered.
    request.filterHandle = handleToGive;
    registered = true;
    registeredHandle = handleToGive;
    return 1;
}

void FakeHost::Close(std::uint32_t filterHandle) {
    std::lock_guard lock(mutex);
    if (!registered) Fail("host", "filter close without an accepted open");
    if (filterHandle != registeredHandle) Fail("host", "filter close with another handle");
    registered = false;
}

}  // namespace ttx::fuzz
