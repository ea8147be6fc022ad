// The native host: the module's exports linked in, and a stand-in host
// window on a thread of its own.
#include "tools/teletext/module_host.h"

#include "host/module_context.h"
#include "host/module_exports.h"
#include "platform/posix/stand_in_window.h"

namespace ttx::tool {
namespace {

constexpr std::uint32_t hostInterfaceVersion = 133;

class LinkedModuleHost : public ModuleHost {
  public:
    // The callback captures this and hands each message to events, so the object must stay at one
    // address for as long as the window lives.
    LinkedModuleHost()
        : window([this](std::uint32_t message, platform::MessageParam wParam,
                        platform::MessageParam lParam) {
              return events.Handle(message, wParam, lParam);
          }) {}
    // The body runs before the window member is destroyed, so the module is stopped while the
    // window it was given still exists. This also happens after a failed Handshake, when Create
    // drops the host.
    ~LinkedModuleHost() override { Module_Stop(); }

    bool Handshake(std::string& error) {
        ModuleInfo info{};
        info.size = sizeof info;
        info.interfaceVersion = hostInterfaceVersion;
        info.hostWindow = window.Handle();
        info.hostDeviceId = 1;
        ModuleSubInfo sub{};
        sub.size = sizeof sub;
        // The chain stops at the first refusal, so Module_Start is reached only after both info
        // calls have succeeded.
        if (!Module_GetInfo(&info) || !Module_GetSubInfo(&sub) || !Module_Start(0)) {
            error = "the teletext module refused the host handshake";
            return false;
        }
        return true;
    }

    // Takes the same window handle that Handshake put in hostWindow.
    const CharTable* Enable(std::int32_t option) override {
        return Module_Teletext_Parser_Enable(window.Handle(), notificationMessage, option);
    }
    void SetChannel(const ChannelRecord& channel) override { Module_SetChannel(channel.data()); }
    void Stop() override { Module_Stop(); }
    bool GetPage(std::int32_t page, std::int32_t subpage, std::uint16_t* cells) override {
        return Module_Teletext_Parser_GetPage(page, subpage, cells);
    }
    std::int32_t Dropped() override { return Parser().DroppedCount(); }

  private:
    platform::StandInWindowThread window;
};

}  // namespace

// The handshake runs after construction because a constructor could not report a refusal as null
// with error filled in.
std::unique_ptr<ModuleHost> ModuleHost::Create(std::string& error) {
    auto host = std::make_unique<LinkedModuleHost>();
    if (!host->Handshake(error)) return nullptr;
    return host;
}

}  // namespace ttx::tool
