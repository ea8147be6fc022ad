// PES packet header of ISO/IEC 13818-1 2.4.3.6 with the teletext settings of
// EN 300 472 clause 4.2.
#include "tools/encoder/pes_packet.h"

#include <cstddef>

namespace ttx::encoder {

namespace {

std::uint8_t Byte(std::uint64_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// ISO/IEC 13818-1 2.4.3.7: '0010', PTS[32..30], marker, PTS[29..15],
// marker, PTS[14..0], marker.
void PutPts(std::vector<std::uint8_t>& out, std::uint64_t pts) {
    out.push_back(Byte(0x21 | (pts >> 29 & 0x0E)));
    out.push_back(Byte(pts >> 22));
    out.push_back(Byte(0x01 | (pts >> 14 & 0xFE)));
    out.push_back(Byte(pts >> 7));
    out.push_back(Byte(0x01 | (pts << 1 & 0xFE)));
}

}  // namespace

std::vector<std::uint8_t> EncodePes(const PesFields& fields, std::span<const DataUnit> units) {
    std::vector<std::uint8_t> out = {0x00, 0x00, 0x01, fields.streamId, 0x00, 0x00};
    // '10' marker, not scrambled, data_alignment_indicator set as EN 300 472
    // requires; PTS_DTS_flags '10' when a PTS is sent.
    out.push_back(0x84);
    out.push_back(fields.pts ? 0x80 : 0x00);
    out.push_back(fields.headerDataLength);
    const std::size_t headerEnd = out.size() + fields.headerDataLength;
    if (fields.pts) {
        PutPts(out, *fields.pts);
    }
    while (out.size() < headerEnd) {
        out.push_back(0xFF);
    }
    out.push_back(fields.dataIdentifier);
    for (const DataUnit& unit : units) {
        out.insert(out.end(), unit.begin(), unit.end());
    }
    const std::size_t length = fields.packetLength ? *fields.packetLength : out.size() - 6;
    out[4] = Byte(length >> 8);
    out[5] = Byte(length);
    return out;
}

std::vector<DataUnit> PadToTsPackets(std::span<const DataUnit> units) {
    std::vector<DataUnit> padded(units.begin(), units.end());
    // Header and data_identifier take 46 bytes, one unit's size, and four
    // units make one 184-byte payload.
    while ((padded.size() + 1) % 4 != 0) {
        padded.push_back(StuffingUnit());
    }
    return padded;
}

}  // namespace ttx::encoder
