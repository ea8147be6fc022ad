// Walking a PES's page headers.
#include "tools/teletext/stream/page_headers.h"

#include "teletext/hamming_tables.h"
#include "teletext/pes_layout.h"

namespace ttx::tool {
namespace {

constexpr auto dataUnitSize = static_cast<std::size_t>(pes::dataUnitSize);

PageHeaderFields ReadHeader(int magazine, const std::uint8_t* codes) {
    PageHeaderFields fields;
    fields.magazine = magazine;
    const std::uint8_t units = HammingOfCarried(codes[0]);
    const std::uint8_t tens = HammingOfCarried(codes[1]);
    if (units <= 9 && tens <= 9) fields.page = magazine * 100 + tens * 10 + units;
    // The subcode's S4 nibble carries C5 in bit 2 and C6 in bit 3; the last
    // nibble C11 to C14 in bits 0 to 3.
    fields.subtitle = (HammingOfCarried(codes[5]) & 0x08) != 0;
    const std::uint8_t c11to14 = HammingOfCarried(codes[7]);
    fields.nationalOption = static_cast<std::uint8_t>((c11to14 >> 1 & 1) << 2 |
                                                      (c11to14 >> 2 & 1) << 1 | (c11to14 >> 3));
    return fields;
}

}  // namespace

void ForEachPageHeader(std::span<const std::uint8_t> pes,
                       const std::function<void(const PageHeaderFields&)>& onHeader) {
    if (pes.size() <= pes::headerLengthOffset) return;
    if (pes[pes::streamIdOffset] != pes::privateStream1) return;
    const auto unitsStart =
        static_cast<std::size_t>(pes::DataUnitsOffset(pes[pes::headerLengthOffset]));
    for (std::size_t at = unitsStart; at + dataUnitSize <= pes.size(); at += dataUnitSize) {
        const std::uint8_t* unit = pes.data() + at;
        if (!pes::IsTeletextUnit(unit)) continue;
        const std::uint8_t a = HammingOfCarried(unit[pes::addressOffset]);
        const std::uint8_t b = HammingOfCarried(unit[pes::addressOffset + 1]);
        if (((a >> 3) | (b << 1)) != 0) continue;  // not packet 0
        onHeader(ReadHeader((a & 7) == 0 ? 8 : a & 7, unit + pes::dataOffset));
    }
}

}  // namespace ttx::tool
