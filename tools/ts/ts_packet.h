// One 188-byte transport packet (ISO/IEC 13818-1 2.4.3.2) split into its
// header fields, adaptation field (2.4.3.4) and payload, every length checked.
// Inline, for it runs on every packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace ttx::ts {

inline constexpr std::size_t packetSize = 188;
inline constexpr std::uint8_t syncByte = 0x47;
inline constexpr std::uint16_t nullPid = 0x1FFF;

// The offset of the first sync byte of bytes from `at` on, or the size of
// bytes: memchr, the fastest search for one byte value.
inline std::size_t NextSyncByte(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at >= bytes.size()) return bytes.size();
    const void* found = std::memchr(bytes.data() + at, syncByte, bytes.size() - at);
    return found == nullptr
               ? bytes.size()
               : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data());
}

struct TsPacket {
    static constexpr std::size_t headerSize = 4;

    bool transportError = false;
    bool unitStart = false;  // payload_unit_start_indicator
    std::uint16_t pid = 0;
    std::uint8_t scrambling = 0;  // transport_scrambling_control; 0: clear
    bool hasPayload = false;      // adaptation_field_control 01 or 11
    std::uint8_t continuity = 0;
    bool discontinuity = false;                  // discontinuity_indicator of the adaptation field
    std::optional<std::uint64_t> pcr = {};       // 27 MHz: base × 300 + extension
    std::span<const std::uint8_t> payload = {};  // points into the bytes given to ParseTsPacket
};

// PCR: 33-bit base at 90 kHz, six reserved bits, 9-bit extension at 27 MHz.
inline std::uint64_t ReadPcr(std::span<const std::uint8_t, 6> at) {
    const std::uint64_t base = std::uint64_t{at[0]} << 25 | std::uint64_t{at[1]} << 17 |
                               std::uint64_t{at[2]} << 9 | std::uint64_t{at[3]} << 1 |
                               std::uint64_t{at[4]} >> 7;
    const std::uint64_t extension = (std::uint64_t{at[4]} & 1) << 8 | at[5];
    return base * 300 + extension;
}

// The adaptation field (2.4.3.4-5) of a packet whose header fields are in
// `packet`, and the payload after it; false when the field does not fit in
// the packet.
inline bool ReadAdaptationField(std::span<const std::uint8_t, packetSize> bytes, TsPacket& packet) {
    constexpr std::size_t headerSize = TsPacket::headerSize;
    constexpr std::uint8_t discontinuityFlag = 0x80;
    constexpr std::uint8_t pcrFlag = 0x10;
    const std::size_t length = bytes[headerSize];
    // 183 with no payload, at most 182 before one.
    const std::size_t limit = packet.hasPayload ? 182 : 183;
    if (length > limit) {
        return false;
    }
    if (length > 0) {
        const std::uint8_t flags = bytes[headerSize + 1];
        packet.discontinuity = (flags & discontinuityFlag) != 0;
        if ((flags & pcrFlag) != 0 && length >= 7) {
            packet.pcr = ReadPcr(bytes.subspan<headerSize + 2, 6>());
        }
    }
    if (packet.hasPayload) {
        packet.payload = std::span<const std::uint8_t>(bytes).subspan(headerSize + 1 + length);
    }
    return true;
}

// Reads one packet whose first byte is the sync byte into `packet`, which
// holds its defaults. False when adaptation_field_control is the reserved 00
// or the adaptation field does not fit in the packet. Written field by field
// into the caller's packet: a packet built here and returned whole would be
// copied out with wide loads right after its narrow stores, a stall that
// cost more than the parsing.
inline bool ParseTsPacket(std::span<const std::uint8_t, packetSize> bytes, TsPacket& packet) {
    // Read once: a store to a field could alias the bytes and force a reload.
    const unsigned flagsAndPid = bytes[1];
    const unsigned pidLow = bytes[2];
    const unsigned control = bytes[3];
    packet.transportError = (flagsAndPid & 0x80) != 0;
    packet.unitStart = (flagsAndPid & 0x40) != 0;
    packet.pid = static_cast<std::uint16_t>((flagsAndPid & 0x1F) << 8 | pidLow);
    packet.scrambling = static_cast<std::uint8_t>(control >> 6);
    packet.continuity = static_cast<std::uint8_t>(control & 0x0F);
    const unsigned adaptationControl = control >> 4 & 3U;
    if (adaptationControl == 0) {
        return false;
    }
    packet.hasPayload = (adaptationControl & 1U) != 0;
    if ((adaptationControl & 2U) != 0) {
        return ReadAdaptationField(bytes, packet);
    }
    packet.payload = std::span<const std::uint8_t>(bytes).subspan(TsPacket::headerSize);
    return true;
}

}  // namespace ttx::ts
