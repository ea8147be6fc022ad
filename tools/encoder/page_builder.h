// A teletext page as a broadcaster sends it: a page header and its rows
// (ETS 300 706 clause 9.3), carried in data units and PES packets with a PTS
// (EN 300 472). Lets a test read like the broadcast it stands for:
//   PageBuilder(0x100, 0x0001).Header("NEWS").Row(1, "HELLO").Pes(pts)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/encoder/data_unit.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx::encoder {

struct PesPlan {
    std::optional<std::uint64_t> pts = {};
    std::uint8_t dataUnitId = nonSubtitleData;
    std::size_t unitsPerPes = 31;  // at most this many data units in a PES: 31 fill 8 TS packets
};

// `packets` in order, in PES packets of at most `plan.unitsPerPes` units,
// each padded with stuffing units to whole TS packets and given the PTS.
std::vector<std::vector<std::uint8_t>> PacketsToPes(std::span<const TeletextPacket> packets,
                                                    const PesPlan& plan);

class PageBuilder {
  public:
    // `page` in hex form: magazine, tens, units, e.g. 0x100, 0x1A0 or 0x888;
    // magazine digit 8 or 0 both give magazine 8. `subcode` as S4 S3 S2 S1.
    explicit PageBuilder(std::uint16_t page, std::uint16_t subcode = 0);

    PageBuilder& Header(std::string_view display);  // the 32 header display bytes
    PageBuilder& Control(const ControlBits& bits);
    PageBuilder& Row(int row, std::string_view chars);  // display row 1 to 25
    PageBuilder& Add(const TeletextPacket& packet);     // any packet after the header

    int Magazine() const { return header.magazine; }

    // The page header, then the rows in the order they were added.
    std::vector<TeletextPacket> Packets() const;

    // The page in PES packets at `pts` (90 kHz).
    std::vector<std::vector<std::uint8_t>> Pes(std::uint64_t pts,
                                               std::uint8_t dataUnitId = nonSubtitleData) const;

  private:
    PageHeader header;
    std::string display;
    std::vector<TeletextPacket> rows;
};

}  // namespace ttx::encoder
