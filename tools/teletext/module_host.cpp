// The part of the host that is the same on both sides: the window, the
// handshake and the calls.
#include "tools/teletext/module_host.h"

#include "host/module_records.h"

namespace ttx::tool {
namespace {

// Introduces the tool to the module as its host, then passes calls on through the function
// pointers kept in exports. Window messages go to events, where Deliver looks up the data
// callback. Handshake has to come before Enable, as the pointers are null until it copies them.
constexpr std::uint32_t hostInterfaceVersion = 133;
constexpr std::uint32_t hostDeviceId = 1;

}  // namespace

ModuleHost::ModuleHost()
    : window([this](std::uint32_t message, platform::MessageParam wParam,
                    platform::MessageParam lParam) {
          return events.Handle(message, wParam, lParam);
      }) {}

bool ModuleHost::Handshake(const ModuleExports& found, std::string& error) {
    exports = found;
    ModuleInfo info{};
    info.size = sizeof info;
    info.interfaceVersion = hostInterfaceVersion;
    info.hostWindow = window.Handle();
    info.hostDeviceId = hostDeviceId;
    ModuleSubInfo sub{};
    sub.size = sizeof sub;
    // Stops at the first refusal, so start runs only after both descriptions were accepted.
    if (!exports.getInfo(&info) || !exports.getSubInfo(&sub) || !exports.start(0)) {
        error = "the teletext module refused the host handshake";
        return false;
    }
    return true;
}

const CharTable* ModuleHost::Enable(std::int32_t option) {
    return exports.enable(window.Handle(), notificationMessage, option);
}

void ModuleHost::Stop() {
    if (exports.stop != nullptr) exports.stop();
}

void ModuleHost::Deliver(std::span<const std::uint8_t> pes) {
    // With no callback registered the packet is dropped.
    if (const StreamDataCallback callback = events.Callback()) {
        callback(0, static_cast<std::int32_t>(pes.size()), pes.data());
    }
}

}  // namespace ttx::tool
