// One 188-byte transport packet (ISO/IEC 13818-1 2.4.3.2) split into its
// header fields, adaptation field (2.4.3.4) and payload, every length checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ttx::ts {

inline constexpr std::size_t packetSize = 188;
inline constexpr std::uint8_t syncByte = 0x47;
inline constexpr std::uint16_t nullPid = 0x1FFF;

struct TsPacket {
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

// Reads one packet whose first byte is the sync byte into `packet`, which
// holds its defaults. False when adaptation_field_control is the reserved 00
// or the adaptation field does not fit in the packet.
bool ParseTsPacket(std::span<const std::uint8_t, packetSize> bytes, TsPacket& packet);

}  // namespace ttx::ts
