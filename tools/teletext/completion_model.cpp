// The header walk of the decoder, without the rows.
#include "tools/teletext/completion_model.h"

#include "teletext/hamming_tables.h"

namespace ttx::tool {
namespace {

// Counts the pages that each PES record completes. A page header ends the page open in its
// magazine and may open the next, so pageOpen carries over between Feed calls and records must
// come in stream order.
constexpr std::size_t dataUnitSize = 46;

std::uint8_t Ham(std::uint8_t byte) { return hammingDecodeTable[bitReverseTable[byte]]; }

}  // namespace

std::uint32_t CompletionModel::Feed(std::span<const std::uint8_t> record) {
    if (record.size() < 9 || record[3] != 0xBD) return 0;
    if (readsPts && (record[7] & 0x80) != 0 && record.size() < 14) return 0;
    // Nine fixed header bytes, the optional header's length and one data identifier byte: a length
    // of 36 puts the first unit at 46.
    const std::size_t unitsStart = 10u + record[8];
    if (record.size() < unitsStart + dataUnitSize) return 0;

    std::uint32_t completed = 0;
    for (std::size_t at = unitsStart; at + dataUnitSize <= record.size(); at += dataUnitSize) {
        const std::uint8_t* unit = record.data() + at;
        if ((unit[0] != 0x02 && unit[0] != 0x03) || unit[1] != 0x2C) continue;
        const std::uint8_t a = Ham(unit[4]);
        const std::uint8_t b = Ham(unit[5]);
        if (((a >> 3) | (b << 1)) != 0) continue;  // not a page header
        bool& open = pageOpen[a & 0x07];
        if (open) ++completed;
        // A page number with a digit above 9 closes the previous page but opens none.
        open = Ham(unit[6]) <= 9 && Ham(unit[7]) <= 9;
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
