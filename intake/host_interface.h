// What the module relies on of the host application: the request codes sent
// with SendMessageA to the host window, the module-wide values that the
// handshake sets, and the data callback the host calls with PES packets.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/module.h"
#include "platform/window_message.h"

namespace ttx {

// Every request goes to hostWindow with this message number; the code is wParam.
inline constexpr std::uint32_t WM_USER_MESSAGE = 0x0400;

// lParam: address of the FilterRequest. Result nonzero: the filter is accepted.
inline constexpr std::uint32_t MSG_FILTER_OPEN = 0x01020020;
// lParam: the filter handle that the host stored in the FilterRequest. Result ignored.
inline constexpr std::uint32_t MSG_FILTER_CLOSE = 0x01020021;
// lParam: address of a SubtitleText record. Result ignored.
inline constexpr std::uint32_t MSG_SUBTITLE_TEXT = 0x01023018;

// The host window, target of every request; null until Module_GetInfo succeeds.
extern std::atomic<platform::WindowHandle> hostWindow;
// Echoed to the host in FilterRequest and SubtitleText; 0 until Module_GetInfo.
extern std::atomic<std::uint32_t> hostDeviceId;
// The module's instance handle, kept at process attach.
extern std::atomic<platform::ModuleHandle> moduleHandle;

// The host calls the data callback on a thread of its own with one complete
// PES packet per call. Like every function the host calls, it uses the C
// default calling convention (cdecl).
using StreamDataCallback = void (*)(std::uint32_t ignored, std::int32_t length,
                                    const std::uint8_t* data);

// Sends a request to hostWindow and waits until the host has handled it.
platform::MessageResult SendHostRequest(std::uint32_t code, platform::MessageParam lParam);

}  // namespace ttx
