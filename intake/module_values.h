// The module-wide values: the host window and device id that the handshake
// gives, the module's instance handle, and the client that the data
// callback feeds. The module keeps one set in its context (host/
// module_context.h) and hands it to the client it builds, so that the intake
// and the decoder read the values without reaching up to the host boundary.
#pragma once

#include <atomic>
#include <cstdint>

#include "intake/host_interface.h"
#include "platform/module.h"
#include "platform/window_message.h"

namespace ttx {

class StreamFilterClient;

struct ModuleValues {
    // dataCallback: the function whose address goes to the host in every
    // filter request; it feeds activeClient.
    constexpr explicit ModuleValues(StreamDataCallback dataCallback) : onStreamData(dataCallback) {}
    ModuleValues(const ModuleValues&) = delete;
    ModuleValues& operator=(const ModuleValues&) = delete;

    // The host window, target of every request; null until Module_GetInfo succeeds.
    std::atomic<platform::WindowHandle> hostWindow{0};
    // Echoed to the host in FilterRequest and SubtitleText; 0 until Module_GetInfo.
    std::atomic<std::uint32_t> hostDeviceId{0};
    // The module's instance handle, kept at process attach.
    std::atomic<platform::ModuleHandle> moduleHandle{0};
    // The client that the data callback feeds: set by OpenFilter before the
    // request goes out, cleared by the close of a registered filter. Read
    // once per packet by the host's data thread.
    std::atomic<StreamFilterClient*> activeClient{nullptr};
    const StreamDataCallback onStreamData;
};

// Sends a request to the host window and waits until the host has handled it.
platform::MessageResult SendHostRequest(const ModuleValues& values, std::uint32_t code,
                                        platform::MessageParam lParam);

}  // namespace ttx
