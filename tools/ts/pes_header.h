// The fixed part of a PES packet header (ISO/IEC 13818-1 2.4.3.6): stream_id,
// PES_packet_length, PTS, and where the payload starts; and the test by
// which EN 300 472 teletext is recognised without PSI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "teletext/pes_layout.h"

namespace ttx::ts {

inline constexpr std::uint8_t privateStream1 = ::ttx::pes::privateStream1;

struct PesHeader {
    std::uint8_t streamId = 0;
    std::uint16_t packetLength = 0;         // PES_packet_length; 0: unbounded
    std::optional<std::uint64_t> pts = {};  // 33 bits, 90 kHz
    std::size_t payloadOffset = 0;          // first byte after the header; may be past the end
};

// Reads the header of `pes`; nothing when it is shorter than the fixed part
// or does not start with the prefix 00 00 01.
std::optional<PesHeader> ParsePesHeader(std::span<const std::uint8_t> pes);

// Whether `pes` (or the start of it) is private_stream_1 whose first payload
// byte is an EBU data_identifier, 0x10 to 0x1F (EN 300 472 4.3).
bool LooksLikeTeletext(std::span<const std::uint8_t> pes);

}  // namespace ttx::ts
