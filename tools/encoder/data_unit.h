// The 46-byte data unit of EN 300 472 clause 4.3 that carries one teletext
// packet in a PES packet, and the stuffing unit that fills one.
#pragma once

#include <array>
#include <cstdint>

#include "teletext/pes_layout.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx::encoder {

using DataUnit = std::array<std::uint8_t, pes::dataUnitSize>;

inline constexpr std::uint8_t nonSubtitleData = pes::teletextUnit;
inline constexpr std::uint8_t subtitleData = pes::subtitleUnit;
inline constexpr std::uint8_t teletextUnitLength = pes::teletextUnitLength;  // 44 bytes after it

struct DataUnitFields {
    std::uint8_t dataUnitId = nonSubtitleData;
    std::uint8_t dataUnitLength = teletextUnitLength;
    bool fieldParity = true;      // true: first field
    std::uint8_t lineOffset = 0;  // 0 (undefined) or 7 to 22; five bits are sent
    std::uint8_t framingCode = 0xE4;
};

// A data unit carrying `packet`, whose 42 bytes are sent bit-reversed.
DataUnit EncodeDataUnit(const TeletextPacket& packet, const DataUnitFields& fields = {});

// A stuffing unit: data_unit_id 0xFF, length 0x2C, then 0xFF bytes.
DataUnit StuffingUnit();

}  // namespace ttx::encoder
