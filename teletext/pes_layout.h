// Where the decoder finds its fields in a DVB teletext PES packet: the PES
// header of ISO/IEC 13818-1 (2.4.3.6-7) and the EBU data units of EN 300 472
// (4.3-4.4). The filter request, the decoder and the tools that foresee or
// make what the decoder reads all take the layout from here.
#pragma once

#include <cstdint>

namespace ttx::pes {

// private_stream_1, the stream_id of EN 300 472 teletext and the only one
// that the decoder accepts.
inline constexpr std::uint8_t privateStream1 = 0xBD;

// Byte offsets from the first byte of the PES packet.
inline constexpr std::int32_t streamIdOffset = 3;
inline constexpr std::int32_t ptsFlagsOffset = 7;  // bit 7: a PTS is present
inline constexpr std::int32_t headerLengthOffset = 8;
inline constexpr std::int32_t ptsOffset = 9;
inline constexpr std::int32_t ptsSize = 5;
inline constexpr std::uint8_t ptsFlag = 0x80;

// The data_identifier follows the header at 9 + PES_header_data_length and
// the data units follow it.
constexpr std::int32_t DataUnitsOffset(std::uint8_t headerLength) { return 10 + headerLength; }

// Every data unit is taken as 46 bytes long: an id, a length, and a
// teletext packet of 44 bytes (field and line, framing code, two address
// bytes, 40 data bytes).
inline constexpr std::int32_t dataUnitSize = 46;
inline constexpr std::uint8_t teletextUnit = 0x02;  // EBU teletext non-subtitle data
inline constexpr std::uint8_t subtitleUnit = 0x03;  // EBU teletext subtitle data
inline constexpr std::uint8_t teletextUnitLength = 0x2C;
// Offsets within a data unit.
inline constexpr std::int32_t addressOffset = 4;
inline constexpr std::int32_t dataOffset = 6;

// The two ids differ in bit 0 only, so that one test of the id and length
// bytes together, taken as a 16-bit number, covers both ids.
static_assert((teletextUnit | 1) == subtitleUnit);
constexpr bool IsTeletextUnit(const std::uint8_t* unit) {
    return ((unit[0] | unit[1] << 8) | 1) == (subtitleUnit | teletextUnitLength << 8);
}

// The 33-bit PTS in 90 kHz ticks from its five bytes (ISO/IEC 13818-1
// 2.4.3.7). The four leading bits and the three marker bits are not looked at.
constexpr std::int64_t PtsFromBytes(const std::uint8_t* pts) {
    return static_cast<std::int64_t>(pts[0] & 0x0E) << 29 |
           static_cast<std::int64_t>(pts[1]) << 22 |
           static_cast<std::int64_t>(pts[2] & 0xFE) << 14 | static_cast<std::int64_t>(pts[3]) << 7 |
           static_cast<std::int64_t>(pts[4] >> 1);
}

constexpr std::uint8_t maxPtsBytes[ptsSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
static_assert(PtsFromBytes(maxPtsBytes) == (std::int64_t{1} << 33) - 1);

}  // namespace ttx::pes
