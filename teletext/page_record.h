// A stored teletext page and the page that one magazine is assembling.
#pragma once

#include <cstdint>

namespace ttx {

inline constexpr int pageRows = 30;
inline constexpr int rowColumns = 40;

struct PageRecord {
    // magazine × 100 + tens × 10 + units: 100 to 899 for valid headers.
    std::uint16_t pageNumber;
    // units of the subcode's S1 plus 10 × its lowest three S2 bits: 0 to 85.
    std::uint16_t subpageNumber;
    // Row n holds the 40 data bytes of packet n: 7-bit characters for rows 0
    // to 25 (row 0 columns 0-7 hold the header's address and control bytes,
    // undecoded), Hamming 8/4 decoded values for rows 26 to 29.
    std::uint8_t rows[pageRows][rowColumns];
};

struct MagazineBuffer {
    PageRecord record;
    // Nonzero once row n has arrived since the buffer was cleared; row 0 set
    // means that a page header has opened the page. A row that has not
    // arrived holds whatever an earlier page of the magazine left in it.
    std::uint8_t rowPresent[pageRows];

    bool HasPageOpen() const { return rowPresent[0] != 0; }
};

}  // namespace ttx
