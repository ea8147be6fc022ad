// The closing headers, built with the project's encoder.
#include "tools/teletext/playback/end_of_input.h"

#include "tools/encoder/page_builder.h"

namespace ttx::tool {

std::vector<std::uint8_t> ClosingHeadersPes(const std::vector<int>& magazines) {
    std::vector<encoder::TeletextPacket> headers;
    for (const int magazine : magazines) {
        // Page xFF of the magazine, its header row suppressed: nothing to show.
        encoder::PageBuilder page(static_cast<std::uint16_t>(magazine % 8 << 8 | 0xFF));
        page.Control({.suppressHeader = true});
        headers.push_back(page.Packets().front());
    }
    if (headers.empty()) return {};
    // Without a PTS the module keeps the time stamp it last read.
    return encoder::PacketsToPes(headers, {}).front();
}

}  // namespace ttx::tool
