// The part of the host that is the same on both sides.
#include "tools/teletext/module_host.h"

namespace ttx::tool {

void ModuleHost::Deliver(std::span<const std::uint8_t> pes) {
    if (const StreamDataCallback callback = events.Callback()) {
        callback(0, static_cast<std::int32_t>(pes.size()), pes.data());
    }
}

}  // namespace ttx::tool
