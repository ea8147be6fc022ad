// Transport packet adaptation field, ISO/IEC 13818-1 2.4.3.4-5.
#include "tools/ts/ts_packet.h"

namespace ttx::ts {

namespace {

// Reads the adaptation field after the packet header: the discontinuity flag, the PCR and, from
// the field's length, where the payload starts. The caller sets hasPayload beforehand, since it
// decides both the length limit and whether a payload is stored.
constexpr std::uint8_t discontinuityFlag = 0x80;
constexpr std::uint8_t pcrFlag = 0x10;

// PCR: 33-bit base at 90 kHz, six reserved bits, 9-bit extension at 27 MHz.
std::uint64_t ReadPcr(std::span<const std::uint8_t> at) {
    // The fifth byte is shared: its top bit ends the base, its lowest bit starts the extension.
    const std::uint64_t base = std::uint64_t{at[0]} << 25 | std::uint64_t{at[1]} << 17 |
                               std::uint64_t{at[2]} << 9 | std::uint64_t{at[3]} << 1 |
                               std::uint64_t{at[4]} >> 7;
    const std::uint64_t extension = (std::uint64_t{at[4]} & 1) << 8 | at[5];
    return base * 300 + extension;
}

}  // namespace

bool ReadAdaptationField(std::span<const std::uint8_t, packetSize> bytes, TsPacket& packet) {
    constexpr std::size_t headerSize = TsPacket::headerSize;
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
        // One flag byte and six of PCR; in a shorter field the flag is ignored.
        if ((field[0] & pcrFlag) != 0 && field.size() >= 7) {
            packet.pcr = ReadPcr(field.subspan(1, 6));
        }
    }
    if (packet.hasPayload) {
        // At the limit of 182, one payload byte is left.
        packet.payload = std::span<const std::uint8_t>(bytes).subspan(headerSize + 1 + length);
    }
    return true;
}

}  // namespace ttx::ts
