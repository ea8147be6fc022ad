// Unwrapping RTP from TS datagrams.
#include "tools/ts/datagram_payload.h"

#include "tools/ts/ts_packet.h"

namespace ttx::ts {
namespace {

constexpr std::size_t rtpHeaderSize = 12;
constexpr std::uint8_t rtpVersion = 2;

}  // namespace

std::span<const std::uint8_t> DatagramPayload(std::span<const std::uint8_t> datagram) {
    // Bare TS: a datagram of whole packets that starts with a sync byte. An
    // RTP header's first byte is 0x80 to 0xBF, never 0x47.
    if (datagram.empty() || datagram[0] == syncByte) return datagram;
    if (datagram.size() < rtpHeaderSize || datagram[0] >> 6 != rtpVersion) return datagram;
    const bool padding = (datagram[0] & 0x20) != 0;
    const bool extension = (datagram[0] & 0x10) != 0;
    const std::size_t csrcCount = datagram[0] & 0x0F;
    std::size_t start = rtpHeaderSize + 4 * csrcCount;
    if (extension) {
        if (datagram.size() < start + 4) return datagram;
        const std::size_t words =
            static_cast<std::size_t>(datagram[start + 2]) << 8 | datagram[start + 3];
        start += 4 + 4 * words;
    }
    std::size_t end = datagram.size();
    if (padding) {
        const std::size_t padBytes = datagram[end - 1];
        if (padBytes > end) return datagram;
        end -= padBytes;
    }
    if (start >= end || datagram[start] != syncByte) return datagram;
    return datagram.subspan(start, end - start);
}

}  // namespace ttx::ts
