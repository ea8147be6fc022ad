// The part of the host that is the same on both sides: the window, the
// handshake and the calls.
#include "tools/teletext/hosting/module_host.h"

#include <chrono>

#include "host/module_records.h"
#include "intake/stream_filter_client.h"

namespace ttx::tool {
namespace {

// Connects the tool to a teletext module through a table of exports, a host window and an events
// object. The constructor makes the window, whose messages go to the events object, and the
// handshake then gives the module that window's handle. Packets go out through the callback the
// events object holds, while the waiting code watches its notification count.
constexpr std::uint32_t hostInterfaceVersion = 133;
constexpr std::uint32_t hostDeviceId = 1;

}  // namespace

ModuleHost::ModuleHost(WindowPlace place) {
    // The handler keeps this host's address, so the host must stay where it was made for as long
    // as its window lives.
    platform::WindowHandler handler = [this](std::uint32_t message, platform::MessageParam wParam,
                                             platform::MessageParam lParam) {
        return events.Handle(message, wParam, lParam);
    };
    if (place == WindowPlace::callingThread) {
        servedWindow = std::make_unique<platform::ServedHostWindow>(
            std::move(handler),
            [this](std::span<const platform::PostedWindowMessage> run) { events.HandleRun(run); });
        window = servedWindow->Handle();
    } else {
        windowThread = std::make_unique<platform::HostWindowThread>(std::move(handler));
        window = windowThread->Handle();
    }
}

bool ModuleHost::Handshake(const ModuleExports& found, std::string& error) {
    // Kept before the first call, so that Stop still reaches the module after a refused handshake.
    exports = found;
    ModuleInfo info{};
    info.size = sizeof info;
    info.interfaceVersion = hostInterfaceVersion;
    info.hostWindow = window;
    info.hostDeviceId = hostDeviceId;
    ModuleSubInfo sub{};
    sub.size = sizeof sub;
    // The order counts: a refusal ends the chain, so start is not called once either description
    // was refused.
    if (!exports.getInfo(&info) || !exports.getSubInfo(&sub) || !exports.start(0)) {
        error = "the teletext module refused the host handshake";
        return false;
    }
    return true;
}

const CharTable* ModuleHost::Enable(std::int32_t option) {
    return exports.enable(window, notificationMessage, option);
}

void ModuleHost::Stop() {
    if (exports.stop != nullptr) exports.stop();
}

void ModuleHost::ServeWindow() {
    if (servedWindow) servedWindow->ServeQueued();
}

// The count is a running total, not a number of further notifications. On the calling thread the
// limit starts again at each arrival: with 100 ms, arrivals at 80 and 160 ms stretch the wait to
// 260 ms.
bool ModuleHost::WaitForNotifications(std::uint64_t count, std::uint32_t milliseconds) {
    if (!servedWindow) return events.WaitForNotifications(count, milliseconds);
    using Clock = std::chrono::steady_clock;
    const auto limit = std::chrono::milliseconds(milliseconds);
    std::uint64_t seen = events.NotificationCount();
    auto lastArrival = Clock::now();
    while (seen < count) {
        const auto left = limit - (Clock::now() - lastArrival);
        if (left <= Clock::duration::zero()) return false;
        // Rounded up, as 0.4 ms cut to 0 would make the loop spin without waiting.
        servedWindow->ServeArriving(
            static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        if (const std::uint64_t arrived = events.NotificationCount(); arrived != seen) {
            seen = arrived;
            lastArrival = Clock::now();
        }
    }
    return true;
}

void ModuleHost::Deliver(std::span<const std::uint8_t> pes) {
    if (const StreamDataCallback callback = events.Callback()) {
        callback(0, static_cast<std::int32_t>(pes.size()), pes.data());
    }
}

bool ModuleHost::DeliverUnlessRefused(std::span<const std::uint8_t> pes) {
    const StreamDataCallback callback = events.Callback();
    if (callback == nullptr) return true;
    // Read before the call, for comparison: 3 before and 4 after means refused.
    const std::optional<std::int32_t> before = RefusedCount();
    callback(0, static_cast<std::int32_t>(pes.size()), pes.data());
    // The callback copies the packet into the ring or refuses it before it
    // returns, and this thread alone delivers: a count that grew is this
    // packet's refusal.
    return !before || pes.size() > static_cast<std::size_t>(filterMaxRecord) ||
           RefusedCount() == before;
}

}  // namespace ttx::tool
