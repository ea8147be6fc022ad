// The native host: the module's exports linked in.
#include "host/module_context.h"
#include "tools/teletext/hosting/module_host.h"

namespace ttx::tool {
namespace {

// Runs the module from functions linked into the program: Create fills the export table with their
// addresses and hands it to the base class's handshake.
class LinkedModuleHost : public ModuleHost {
  public:
    explicit LinkedModuleHost(WindowPlace place) : ModuleHost(place) {}
    ~LinkedModuleHost() override { Stop(); }

    std::optional<std::int32_t> RefusedCount() override { return Parser().DroppedCount(); }
};

}  // namespace

std::unique_ptr<ModuleHost> ModuleHost::Create(WindowPlace place, std::string& error) {
    auto host = std::make_unique<LinkedModuleHost>(place);
    // Filled by position, so the order must match the members of ModuleExports.
    const ModuleExports linked{&Module_GetInfo,
                               &Module_GetSubInfo,
                               &Module_SetChannel,
                               &Module_Start,
                               &Module_Stop,
                               &Module_Teletext_Parser_Enable,
                               &Module_Teletext_Parser_GetPage};
    // Returning here destroys the host, so Stop also runs after a failed handshake.
    if (!host->Handshake(linked, error)) return nullptr;
    return host;
}

}  // namespace ttx::tool
