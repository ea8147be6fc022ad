// One load of the module with a host application and its window, wired as a
// host wires them: the window's messages go to the host application, and the
// handshake names that window for the module's requests and notifications.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "charsets/char_table.h"
#include "tests/host/channel_record.h"
#include "tests/host/host_application.h"
#include "tests/host/host_window.h"
#include "tests/host/module_under_test.h"
#include "tests/host/text_units.h"

namespace ttx::test {

// What Module_Teletext_Parser_GetPage gave: its result and the cells, which
// were all untouchedCell before the call.
struct RenderedPage {
    bool found = false;
    Cells cells{};
};

inline constexpr std::uint16_t untouchedCell = 0xEEEE;
inline constexpr std::uint32_t defaultDeviceId = 0x00ABCDEF;

bool Untouched(const Cells& cells);

class HostSession {
  public:
    explicit HostSession(const std::string& moduleFileName = {});
    // Stops the module if it is still loaded, then the host's feed.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    const ModuleApi& Api() const { return module.Api(); }

    // Module_GetInfo with the host window and deviceId; its result.
    bool Handshake(std::uint32_t deviceId = defaultDeviceId);
    // Module_Teletext_Parser_Enable towards the host window; the table.
    const CharTable* EnableNotifications(std::int32_t option = 0);
    void SetChannel(const ChannelFields& fields);
    void SetNoChannel();
    void Stop();
    // filterActive as Module_GetSubInfo reports it.
    std::uint8_t FilterActive();
    RenderedPage GetPage(std::int32_t page, std::int32_t subpage);

    // The host window's WaitUntil, and waits built on it.
    void WaitUntil(const std::function<bool()>& done);
    void WaitForDrain();
    void WaitForSubtitles(std::size_t count);
    void WaitForMessages(std::size_t count);

    ModuleUnderTest module;
    HostApplication host;
    HostWindow window;
};

}  // namespace ttx::test
