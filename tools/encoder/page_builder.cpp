// Pages as sequences of teletext packets, and packets as EN 300 472 PES.
#include "tools/encoder/page_builder.h"

#include <algorithm>

#include "tools/encoder/pes_packet.h"

namespace ttx::encoder {

// Collects a page's header fields and rows, then turns them into teletext packets and, through
// PacketsToPes, into PES packets. Rows are encoded as they are added, but the header only when
// Packets runs, so Header and Control may also be called after Row.
std::vector<std::vector<std::uint8_t>> PacketsToPes(std::span<const TeletextPacket> packets,
                                                    const PesPlan& plan) {
    // At least 1, since a step of 0 would keep the loop below on the same packet forever.
    const std::size_t perPes = std::max<std::size_t>(plan.unitsPerPes, 1);
    std::vector<std::vector<std::uint8_t>> pes;
    for (std::size_t first = 0; first < packets.size(); first += perPes) {
        const std::size_t count = std::min(perPes, packets.size() - first);
        std::vector<DataUnit> units;
        for (const TeletextPacket& packet : packets.subspan(first, count)) {
            units.push_back(EncodeDataUnit(packet, {.dataUnitId = plan.dataUnitId}));
        }
        PesFields fields;
        fields.pts = plan.pts;
        // With 31 units a PES, 40 packets give PES packets of 31 and 9 units, the second padded to
        // 11; both carry the same PTS.
        pes.push_back(EncodePes(fields, PadToTsPackets(units)));
    }
    return pes;
}

PageBuilder::PageBuilder(std::uint16_t page, std::uint16_t subcode) {
    // 0x888 gives 0 here and so magazine 8; 0x1A0 gives magazine 1, tens 10, units 0.
    const int magazine = page >> 8 & 7;
    header.magazine = magazine == 0 ? 8 : magazine;
    header.pageTens = static_cast<std::uint8_t>(page >> 4 & 0x0F);
    header.pageUnits = static_cast<std::uint8_t>(page & 0x0F);
    header.subcode = subcode;
}

PageBuilder& PageBuilder::Header(std::string_view text) {
    display = text;
    return *this;
}

PageBuilder& PageBuilder::Control(const ControlBits& bits) {
    header.control = bits;
    return *this;
}

PageBuilder& PageBuilder::Row(int row, std::string_view chars) {
    rows.push_back(DisplayRowPacket(header.magazine, row, chars));
    return *this;
}

PageBuilder& PageBuilder::Add(const TeletextPacket& packet) {
    rows.push_back(packet);
    return *this;
}

std::vector<TeletextPacket> PageBuilder::Packets() const {
    PageHeader withDisplay = header;
    // The view is set on a local copy, because one kept in the member header would still point
    // into the old object's string after the builder is copied.
    withDisplay.display = display;
    std::vector<TeletextPacket> packets = {HeaderPacket(withDisplay)};
    packets.insert(packets.end(), rows.begin(), rows.end());
    return packets;
}

std::vector<std::vector<std::uint8_t>> PageBuilder::Pes(std::uint64_t pts,
                                                        std::uint8_t dataUnitId) const {
    return PacketsToPes(Packets(), {.pts = pts, .dataUnitId = dataUnitId});
}

}  // namespace ttx::encoder
