// The rounds: each loads its own module, drives it through the exports as the
// host does, and frees it, leaving the process as it found it but for what
// the module itself keeps.
#include "tests/wine_host/load_rounds.h"

#include <windows.h>

#include <utility>

#include "tests/host/channel_record.h"
#include "tests/host/module_under_test.h"
#include "tests/host/text_units.h"

namespace ttx::test {
namespace {

constexpr int receptions = 2;

// The enable call runs only once getInfo has accepted the info, and a null result from it counts
// as a refusal, so true means that both calls succeeded.
bool Handshake(const ModuleApi& api, platform::WindowHandle window) {
    ModuleInfo info{};
    info.size = sizeof info;
    info.interfaceVersion = 120;
    info.hostWindow = window;
    info.hostDeviceId = 1;
    return api.getInfo(&info) && api.enable(window, HostApplication::notifyMessage, 0) != nullptr;
}

}  // namespace

LoadRounds::LoadRounds(std::string otherDll)
    : dllPath(std::move(otherDll)),
      window([this](std::uint32_t message, platform::MessageParam wParam,
                    platform::MessageParam lParam) -> platform::MessageResult {
          // Only Channel sets current. In the other rounds, and between rounds, there is no host
          // and messages are answered with 0.
          return current == nullptr ? 0 : current->Handle(message, wParam, lParam);
      }),
      onAir{{servicePid, ServiceStream(receptions)}} {}

bool LoadRounds::Run(RoundKind kind) {
    switch (kind) {
        case RoundKind::load:
            return LoadOnly();
        case RoundKind::enable:
            return Enable();
        case RoundKind::channel:
            return Channel();
    }
    return false;
}

bool LoadRounds::LoadOnly() {
    if (dllPath.empty()) {
        ModuleUnderTest module;
        return true;
    }
    HMODULE module = LoadLibraryA(dllPath.c_str());
    if (module == nullptr) return false;
    FreeLibrary(module);
    return true;
}

bool LoadRounds::Enable() {
    ModuleUnderTest module;
    return Handshake(module.Api(), window.Handle());
}

bool LoadRounds::Channel() {
    HostApplication host;
    // WaitUntil tests its condition again only after a message or a wake, so without this listener
    // the wait for the feed could sleep on after the last packet.
    host.SetChangeListener([this] { window.Wake(); });
    current = &host;
    host.Broadcast(onAir);
    bool found = false;
    {
        // The inner block frees the module while host still exists, since messages that it sends
        // or has queued are handled through current.
        ModuleUnderTest module;
        const ModuleApi& api = module.Api();
        const bool shaken = Handshake(api, window.Handle());
        const std::vector<std::uint8_t> record = ChannelRecord({.pid = servicePid});
        api.setChannel(record.data());
        // After a refused handshake the wait and the page request are skipped, but stop still runs
        // and the round reports false.
        if (shaken) window.WaitUntil([&host] { return host.FeedDrained(); });
        Cells cells{};
        found = shaken && api.getPage(100, 0, cells.data());
        api.stop();
    }
    host.StopFeed();
    // The notifications still queued go to this round's host.
    window.WaitUntil([] { return true; });
    host.SetChangeListener({});
    // The window outlives this round's host, so a pointer left here would dangle at the next
    // message.
    current = nullptr;
    return found;
}

}  // namespace ttx::test
