// The tool's side of the host contract, written once against this
// interface: natively the module's code is linked in and talks to stand-in
// windows; on Windows the tool loads TeletextParser.module and talks to it
// with real window messages.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "charsets/char_table.h"
#include "tools/teletext/host_events.h"

namespace ttx::tool {

using ChannelRecord = std::array<std::uint8_t, 304>;

class ModuleHost {
  public:
    // Loads the module and does the handshake (Module_GetInfo, the sub-module
    // description); null with a message in error when that fails.
    static std::unique_ptr<ModuleHost> Create(std::string& error);
    virtual ~ModuleHost() = default;

    // Module_Teletext_Parser_Enable towards the tool's window; the table chosen.
    virtual const CharTable* Enable(std::int32_t option) = 0;
    virtual void SetChannel(const ChannelRecord& channel) = 0;
    virtual void Stop() = 0;
    virtual bool GetPage(std::int32_t page, std::int32_t subpage, std::uint16_t* cells) = 0;

    // The data thread: hands one PES packet to the registered data callback.
    void Deliver(std::span<const std::uint8_t> pes);

    // Records the module refused since the channel was set, or -1 where the
    // module's ring cannot be seen (the loaded DLL).
    virtual std::int32_t Dropped() = 0;

    HostEvents& Events() { return events; }

  protected:
    HostEvents events;
};

}  // namespace ttx::tool
