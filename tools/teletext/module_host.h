// The tool's side of the host contract, written once against the module's
// exports: natively they are linked in and talk to stand-in windows; on
// Windows the tool loads TeletextParser.module, resolves them and talks to it
// with real window messages. Either way the tool's host window runs on a
// thread of its own, as the host application's does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "charsets/char_table.h"
#include "host/module_exports.h"
#include "platform/host_window_thread.h"
#include "tools/teletext/host_events.h"

namespace ttx::tool {

using ChannelRecord = std::array<std::uint8_t, 304>;

// The exports as the host calls them, linked or resolved.
struct ModuleExports {
    decltype(&Module_GetInfo) getInfo = nullptr;
    decltype(&Module_GetSubInfo) getSubInfo = nullptr;
    decltype(&Module_SetChannel) setChannel = nullptr;
    decltype(&Module_Start) start = nullptr;
    decltype(&Module_Stop) stop = nullptr;
    decltype(&Module_Teletext_Parser_Enable) enable = nullptr;
    decltype(&Module_Teletext_Parser_GetPage) getPage = nullptr;
};

class ModuleHost {
  public:
    // Loads the module and does the handshake; null with a message in error
    // when that fails.
    static std::unique_ptr<ModuleHost> Create(std::string& error);
    virtual ~ModuleHost() = default;

    // Module_Teletext_Parser_Enable towards the tool's window; the table chosen.
    const CharTable* Enable(std::int32_t option);
    void SetChannel(const ChannelRecord& channel) { exports.setChannel(channel.data()); }
    // Module_Stop, once the module's exports are known.
    void Stop();
    bool GetPage(std::int32_t page, std::int32_t subpage, std::uint16_t* cells) {
        return exports.getPage(page, subpage, cells);
    }

    // The data thread: hands one PES packet to the registered data callback.
    void Deliver(std::span<const std::uint8_t> pes);

    // Records the module refused since the channel was set, or -1 where the
    // module's ring cannot be seen (the loaded DLL).
    virtual std::int32_t Dropped() = 0;

    HostEvents& Events() { return events; }

  protected:
    ModuleHost();

    // Keeps the exports and does the handshake: Module_GetInfo with the
    // tool's window, the sub-module's description, Module_Start(0). False,
    // with a message in error, when the module refuses.
    bool Handshake(const ModuleExports& found, std::string& error);

  private:
    HostEvents events;
    ModuleExports exports;
    platform::HostWindowThread window;  // after events, which it calls
};

}  // namespace ttx::tool
