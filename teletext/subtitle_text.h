// The record sent to the host with MSG_SUBTITLE_TEXT: 272 bytes,
// little-endian, three lines of 41 UTF-16 units and the PTS (ISO/IEC
// 13818-1, 90 kHz ticks) last read from the stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ttx {

inline constexpr int subtitleLines = 3;
inline constexpr int subtitleLineUnits = 41;
inline constexpr int subtitleUnits = subtitleLines * subtitleLineUnits;

struct SubtitleText {
    std::uint32_t size;  // 272
    std::uint32_t reserved4;
    std::int64_t pts;
    std::uint16_t text[subtitleUnits];  // line k at units 41k to 41k + 40; unit 40 is 0
    std::uint16_t reserved262;
    std::uint32_t hostDeviceId;
    std::uint32_t reserved268;
};

static_assert(sizeof(SubtitleText) == 272);
static_assert(offsetof(SubtitleText, pts) == 8);
static_assert(offsetof(SubtitleText, text) == 16);
static_assert(offsetof(SubtitleText, text) + 2 * subtitleLineUnits == 98);
static_assert(offsetof(SubtitleText, text) + 4 * subtitleLineUnits == 180);
static_assert(offsetof(SubtitleText, hostDeviceId) == 264);

}  // namespace ttx
