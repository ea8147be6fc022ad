// EN 300 468 teletext descriptors: ISO_639_language_code, teletext_type (5
// bits), teletext_magazine_number (3 bits), teletext_page_number.
#include "tools/encoder/descriptors.h"

#include <cstddef>

namespace ttx::encoder {

// Serialises teletext page entries into one descriptor: tag, length byte, then five bytes per
// entry in the caller's order, with short language codes filled up with spaces.
std::vector<std::uint8_t> TeletextDescriptor(std::span<const TeletextEntry> entries,
                                             std::uint8_t tag) {
    std::vector<std::uint8_t> out = {tag, static_cast<std::uint8_t>(entries.size() * 5 & 0xFF)};
    for (const TeletextEntry& entry : entries) {
        for (std::size_t i = 0; i < 3; ++i) {
            out.push_back(
                static_cast<std::uint8_t>(i < entry.language.size() ? entry.language[i] : ' '));
        }
        // Type 2 in magazine 8 gives 0x10: 2 << 3, with 8 & 7 = 0 below it.
        out.push_back(
            static_cast<std::uint8_t>((entry.teletextType & 0x1FU) << 3 | (entry.magazine & 7U)));
        out.push_back(entry.pageBcd);
    }
    return out;
}

}  // namespace ttx::encoder
