// The tool's side of the host contract, written once against the module's
// exports: natively they are linked in and talk to stand-in windows; on
// Windows the tool loads TeletextParser.module, resolves them and talks to it
// with real window messages. The tool's host window runs on a thread of its
// own, as the host application's does, or on the data thread, which serves
// it between the blocks it plays.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "charsets/char_table.h"
#include "host/module_exports.h"
#include "host/module_records.h"
#include "platform/host_window_thread.h"
#include "platform/served_host_window.h"
#include "tools/teletext/hosting/host_events.h"

namespace ttx::tool {

// The bytes of the host's channel record that the module reads, no more:
// the record's size is the module's.
using ChannelRecord = std::array<std::uint8_t, channel_info::minimumSize>;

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

// Where the tool's host window runs. On a thread of its own it answers the
// module at once, whatever the data thread does: for a live input, whose
// reads wait, and for a paced one. On the thread that makes the host, that
// thread serves it after each block and while it waits for the module: for
// a recording read as fast as it goes, where a window thread of its own
// would be woken for every batch of notifications, and the data thread
// again by it.
enum class WindowPlace { ownThread, callingThread };

class ModuleHost {
  public:
    // Loads the module and does the handshake; null with a message in error
    // when that fails.
    static std::unique_ptr<ModuleHost> Create(WindowPlace place, std::string& error);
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
    // The same, for a packet that the ring may refuse: false when the module
    // refused it for want of room, as its refusal count shows; true when it
    // took it, when no filter is registered, when the packet is longer than
    // any record the ring takes (lost however often it came), or where the
    // module shows no count.
    bool DeliverUnlessRefused(std::span<const std::uint8_t> pes);

    WindowPlace Place() const {
        return servedWindow ? WindowPlace::callingThread : WindowPlace::ownThread;
    }
    // The thread that made a host with its window on the calling thread:
    // handles what the module has sent and posted so far. Nothing to do for
    // a window on a thread of its own.
    void ServeWindow();
    // Waits until count notifications have arrived, or until milliseconds
    // pass without a new one. True when they all arrived.
    bool WaitForNotifications(std::uint64_t count, std::uint32_t milliseconds);

    // Records the module refused since the channel was set, for room or for
    // length, where its ring can be seen (the linked module); none where the
    // host has only what the contract shows (the loaded DLL).
    virtual std::optional<std::int32_t> RefusedCount() = 0;

    HostEvents& Events() { return events; }

  protected:
    explicit ModuleHost(WindowPlace place);

    // Keeps the exports and does the handshake: Module_GetInfo with the
    // tool's window, the sub-module's description, Module_Start(0). False,
    // with a message in error, when the module refuses.
    bool Handshake(const ModuleExports& found, std::string& error);

  private:
    HostEvents events;
    ModuleExports exports;
    // One of the two, after events, which they call.
    std::unique_ptr<platform::HostWindowThread> windowThread;
    std::unique_ptr<platform::ServedHostWindow> servedWindow;
    platform::WindowHandle window = 0;
};

}  // namespace ttx::tool
