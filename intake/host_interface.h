// What the module relies on of the host application: the request codes sent
// with SendMessageA to the host window, and the data callback the host calls
// with PES packets.
#pragma once

#include <cstdint>

namespace ttx {

// Every request goes to hostWindow with this message number; the code is wParam.
inline constexpr std::uint32_t WM_USER_MESSAGE = 0x0400;

// lParam: address of the FilterRequest. Result nonzero: the filter is accepted.
inline constexpr std::uint32_t MSG_FILTER_OPEN = 0x01020020;
// lParam: the filter handle that the host stored in the FilterRequest. Result ignored.
inline constexpr std::uint32_t MSG_FILTER_CLOSE = 0x01020021;
// lParam: address of a SubtitleText record. Result ignored.
inline constexpr std::uint32_t MSG_SUBTITLE_TEXT = 0x01023018;

// The host calls the data callback on a thread of its own with one complete
// PES packet per call. Like every function the host calls, it uses the C
// default calling convention (cdecl).
using StreamDataCallback = void (*)(std::uint32_t ignored, std::int32_t length,
                                    const std::uint8_t* data);

}  // namespace ttx
