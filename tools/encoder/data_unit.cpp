// EN 300 472 data units: the field and line byte, the framing code and the
// teletext packet in transmission order.
#include "tools/encoder/data_unit.h"

#include <cstddef>

#include "tools/encoder/byte_coding.h"

namespace ttx::encoder {

DataUnit EncodeDataUnit(const TeletextPacket& packet, const DataUnitFields& fields) {
    DataUnit unit{};
    unit[0] = fields.dataUnitId;
    unit[1] = fields.dataUnitLength;
    // EN 300 472 4.4: two reserved bits set, field_parity, line_offset.
    unit[2] = static_cast<std::uint8_t>(0xC0U | (fields.fieldParity ? 0x20U : 0U) |
                                        (fields.lineOffset & 0x1FU));
    unit[3] = fields.framingCode;
    for (std::size_t i = 0; i < packet.size(); ++i) {
        unit[4 + i] = ReverseBits(packet[i]);
    }
    return unit;
}

DataUnit StuffingUnit() {
    DataUnit unit{};
    unit.fill(0xFF);
    unit[1] = teletextUnitLength;
    return unit;
}

}  // namespace ttx::encoder
