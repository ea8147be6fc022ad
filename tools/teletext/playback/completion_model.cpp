// The header walk of the decoder, without the rows.
#include "tools/teletext/playback/completion_model.h"

#include "teletext/hamming_tables.h"
#include "teletext/pes_layout.h"

namespace ttx::tool {
namespace {

constexpr auto dataUnitSize = static_cast<std::size_t>(pes::dataUnitSize);

}  // namespace

std::uint32_t CompletionModel::Feed(std::span<const std::uint8_t> record) {
    if (record.size() <= pes::headerLengthOffset) return 0;
    if (record[pes::streamIdOffset] != pes::privateStream1) return 0;
    if (readsPts && (record[pes::ptsFlagsOffset] & pes::ptsFlag) != 0 &&
        record.size() < pes::ptsOffset + pes::ptsSize) {
        return 0;
    }
    const auto unitsStart =
        static_cast<std::size_t>(pes::DataUnitsOffset(record[pes::headerLengthOffset]));
    if (record.size() < unitsStart + dataUnitSize) return 0;

    std::uint32_t completed = 0;
    // Stepped by pointer to the last whole unit: most units are turned away
    // after a lookup, and the loop's own count is then half of the work.
    const std::uint8_t* const last = record.data() + (record.size() - dataUnitSize);
    for (const std::uint8_t* unit = record.data() + unitsStart; unit <= last;
         unit += dataUnitSize) {
        // The second address byte holds the upper four bits of the packet
        // number: looked at before the unit's id and length, it turns most
        // rows away in one lookup.
        if (HammingOfCarried(unit[pes::addressOffset + 1]) != 0) continue;
        if (!pes::IsTeletextUnit(unit)) continue;
        const std::uint8_t a = HammingOfCarried(unit[pes::addressOffset]);
        if ((a >> 3) != 0) continue;  // packet 1, not a page header
        bool& open = pageOpen[a & 0x07];
        if (open) ++completed;
        const std::uint8_t* header = unit + pes::dataOffset;
        open = HammingOfCarried(header[0]) <= 9 && HammingOfCarried(header[1]) <= 9;
    }
    return completed;
}

std::vector<int> CompletionModel::OpenMagazines() const {
    std::vector<int> open;
    for (int magazine = 1; magazine <= 8; ++magazine) {
        if (pageOpen[magazine % 8]) open.push_back(magazine);
    }
    return open;
}

}  // namespace ttx::tool
