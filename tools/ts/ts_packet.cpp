// Transport packet header and adaptation field, ISO/IEC 13818-1 2.4.3.2-5.
#include "tools/ts/ts_packet.h"

namespace ttx::ts {

namespace {

constexpr std::size_t headerSize = 4;
constexpr std::uint8_t discontinuityFlag = 0x80;
constexpr std::uint8_t pcrFlag = 0x10;

// PCR: 33-bit base at 90 kHz, six reserved bits, 9-bit extension at 27 MHz.
std::uint64_t ReadPcr(std::span<const std::uint8_t> at) {
    const std::uint64_t base = std::uint64_t{at[0]} << 25 | std::uint64_t{at[1]} << 17 |
                               std::uint64_t{at[2]} << 9 | std::uint64_t{at[3]} << 1 |
                               std::uint64_t{at[4]} >> 7;
    const std::uint64_t extension = (std::uint64_t{at[4]} & 1) << 8 | at[5];
    return base * 300 + extension;
}

}  // namespace

// Written field by field into the caller's packet: one built here and
// returned whole would be copied out with wide loads right after its narrow
// stores, a stall on every packet that cost more than all of the parsing.
bool ParseTsPacket(std::span<const std::uint8_t, packetSize> bytes, TsPacket& packet) {
    packet.transportError = (bytes[1] & 0x80) != 0;
    packet.unitStart = (bytes[1] & 0x40) != 0;
    packet.pid = static_cast<std::uint16_t>((bytes[1] & 0x1F) << 8 | bytes[2]);
    packet.scrambling = static_cast<std::uint8_t>(bytes[3] >> 6);
    const unsigned control = bytes[3] >> 4 & 3U;
    packet.continuity = static_cast<std::uint8_t>(bytes[3] & 0x0F);
    if (control == 0) {
        return false;
    }
    packet.hasPayload = (control & 1U) != 0;

    std::size_t payloadStart = headerSize;
    if ((control & 2U) != 0) {
        const std::size_t length = bytes[headerSize];
        // 2.4.3.5: 183 with no payload, at most 182 before one.
        const std::size_t limit = packet.hasPayload ? 182 : 183;
        if (length > limit) {
            return false;
        }
        const std::span<const std::uint8_t> field =
            std::span<const std::uint8_t>(bytes).subspan(headerSize + 1, length);
        if (!field.empty()) {
            packet.discontinuity = (field[0] & discontinuityFlag) != 0;
            if ((field[0] & pcrFlag) != 0 && field.size() >= 7) {
                packet.pcr = ReadPcr(field.subspan(1, 6));
            }
        }
        payloadStart = headerSize + 1 + length;
    }
    if (packet.hasPayload) {
        packet.payload = std::span<const std::uint8_t>(bytes).subspan(payloadStart);
    }
    return true;
}

}  // namespace ttx::ts
