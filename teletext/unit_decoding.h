// The walk over the EBU teletext data units of one PES packet (EN 300 472):
// each unit's packet address is corrected and decoded (ETS 300 706) and its
// 40 bytes are filed as a row of its magazine's page. Each form of row
// decoding instantiates the walk with its own rows, so that a row costs no
// call and the form's constants are loaded once a packet, not once a row.
#pragma once

#include <cstdint>

#include "teletext/hamming_tables.h"
#include "teletext/page_record.h"
#include "teletext/pes_layout.h"

namespace ttx {

// Rows 26 to 29 carry Hamming 8/4 values; the rows before them characters.
inline constexpr int firstExtensionRow = 26;

// Told of each page header that a walk meets, in the order of the units, so
// that the page it completes is handed over before any later row is filed.
class PageHeaders {
  public:
    // The header's unit and its magazine index. True when the header opens
    // a page: the walk then files it as row 0 of that magazine.
    virtual bool HeaderArrived(const std::uint8_t* unit, int magazine) = 0;

  protected:
    ~PageHeaders() = default;
};

// Inlined into each form's own function, whose processor target the rows'
// code needs; Rows gives Characters and HammingValues over (bytes, row).
template <class Rows>
[[gnu::always_inline]] inline void DecodeUnits(const Rows& rows, const std::uint8_t* unit,
                                               std::int32_t units, MagazineBuffer* magazines,
                                               PageHeaders& headers) {
    for (std::int32_t n = 0; n < units; ++n, unit += pes::dataUnitSize) {
        if (!pes::IsTeletextUnit(unit)) continue;
        const unsigned a = HammingOfCarried(unit[pes::addressOffset]);
        const unsigned b = HammingOfCarried(unit[pes::addressOffset + 1]);
        const unsigned magazine = a & 0x07;
        const unsigned packetNumber = (a >> 3) | (b << 1);
        MagazineBuffer& buffer = magazines[magazine];
        const std::uint8_t* bytes = unit + pes::dataOffset;
        // Rows 1 to 25, most of the units, take one test (0 wraps around).
        if (packetNumber - 1 < firstExtensionRow - 1u) {
            rows.Characters(bytes, buffer.record.rows[packetNumber]);
        } else if (packetNumber == 0) {
            if (!headers.HeaderArrived(unit, static_cast<int>(magazine))) continue;
            rows.Characters(bytes, buffer.record.rows[0]);
        } else if (packetNumber < pageRows) {
            rows.HammingValues(bytes, buffer.record.rows[packetNumber]);
        } else {
            continue;  // packets 30 and 31 are not used
        }
        buffer.rowPresent[packetNumber] = 1;
    }
}

}  // namespace ttx
