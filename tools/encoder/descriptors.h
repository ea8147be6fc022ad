// The teletext descriptor (tag 0x56, EN 300 468 6.2.43) and the VBI teletext
// descriptor (tag 0x46, 6.2.47), which share one layout: five bytes per page.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ttx::encoder {

inline constexpr std::uint8_t teletextDescriptorTag = 0x56;
inline constexpr std::uint8_t vbiTeletextDescriptorTag = 0x46;

struct TeletextEntry {
    std::string_view language = "und";  // ISO 639-2, three characters
    std::uint8_t teletextType = 1;      // 1 initial page, 2 subtitle, 5 for the hard of hearing
    std::uint8_t magazine = 1;          // 1 to 8; 8 is sent as 0
    std::uint8_t pageBcd = 0x00;        // page tens and units as two BCD digits
};

// A descriptor with `tag` carrying `entries` in order.
std::vector<std::uint8_t> TeletextDescriptor(std::span<const TeletextEntry> entries,
                                             std::uint8_t tag = teletextDescriptorTag);

}  // namespace ttx::encoder
