// PES packets (ISO/IEC 13818-1 2.4.3.6) as EN 300 472 uses them for teletext:
// private_stream_1, a PTS, a header padded to 36 bytes, the data_identifier
// and data units. Every field can be set to odd values for damaged cases.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "teletext/pes_layout.h"
#include "tools/encoder/data_unit.h"

namespace ttx::encoder {

inline constexpr std::uint8_t privateStream1 = pes::privateStream1;
inline constexpr std::uint8_t teletextHeaderLength = 36;  // EN 300 472 4.2: 0x24
inline constexpr std::uint8_t ebuDataIdentifier = 0x10;

struct PesFields {
    std::uint8_t streamId = privateStream1;
    std::optional<std::uint64_t> pts = {};  // 90 kHz; the low 33 bits are sent
    // Sent as given; the PTS is written even when it does not fit, and 0xFF
    // stuffing fills the rest of a longer header.
    std::uint8_t headerDataLength = teletextHeaderLength;
    std::uint8_t dataIdentifier = ebuDataIdentifier;
    // PES_packet_length as sent; by default the packet's size less 6.
    std::optional<std::uint16_t> packetLength = {};
};

// A PES packet carrying `units` after the data_identifier.
std::vector<std::uint8_t> EncodePes(const PesFields& fields, std::span<const DataUnit> units);

// `units` followed by enough stuffing units that a PES packet with the
// 36-byte header of EN 300 472 fills whole 184-byte TS payloads.
std::vector<DataUnit> PadToTsPackets(std::span<const DataUnit> units);

}  // namespace ttx::encoder
