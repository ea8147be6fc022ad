// The fields of a page header, packet X/0 (ETS 300 706 9.3.1), from its data
// bytes as DVB carries them (EN 300 472): page number, subcode and control
// bits, each a Hamming 8/4 nibble. The decoder reads the page and subpage;
// the tool also reads the other control bits and the national option.
#pragma once

#include <cstdint>

#include "teletext/hamming_tables.h"

namespace ttx {

// Magazine index 0 is magazine 8.
constexpr int MagazineNumber(unsigned magazine) {
    return magazine == 0 ? 8 : static_cast<int>(magazine);
}

// A header opens a page only when both its page digits are decimal: a digit
// above 9 makes a hex page, for time filling, or is one the Hamming code
// could not correct.
constexpr bool HeaderOpensPage(const std::uint8_t* bytes) {
    return HammingOfCarried(bytes[0]) <= 9 && HammingOfCarried(bytes[1]) <= 9;
}

// The page that a header of `magazine` names, 100 to 899; or 0 for a header
// that opens no page.
constexpr int HeaderPageNumber(unsigned magazine, const std::uint8_t* bytes) {
    if (!HeaderOpensPage(bytes)) return 0;
    return MagazineNumber(magazine) * 100 + HammingOfCarried(bytes[1]) * 10 +
           HammingOfCarried(bytes[0]);
}

// The subpage: units of the subcode's S1 plus 10 times the lowest three bits
// of S2, 0 to 85 (S2's fourth bit is the control bit C4).
constexpr int HeaderSubpageNumber(const std::uint8_t* bytes) {
    return HammingOfCarried(bytes[2]) + 10 * (HammingOfCarried(bytes[3]) & 0x07);
}

// C4, erase page: bit 3 of the subcode's S2 nibble. The rows that earlier
// receptions of the page brought are no longer shown.
constexpr bool HeaderErasePage(const std::uint8_t* bytes) {
    return (HammingOfCarried(bytes[3]) & 0x08) != 0;
}

// C5, newsflash: bit 2 of the subcode's S4 nibble.
constexpr bool HeaderNewsflash(const std::uint8_t* bytes) {
    return (HammingOfCarried(bytes[5]) & 0x04) != 0;
}

// C6, the subtitle flag: bit 3 of the subcode's S4 nibble, whose bit 2 is C5.
constexpr bool HeaderSubtitleFlag(const std::uint8_t* bytes) {
    return (HammingOfCarried(bytes[5]) & 0x08) != 0;
}

// C7, suppress header: bit 0 of the nibble of C7 to C10.
constexpr bool HeaderSuppressHeader(const std::uint8_t* bytes) {
    return (HammingOfCarried(bytes[6]) & 0x01) != 0;
}

// C10, inhibit display: bit 3 of the nibble of C7 to C10.
constexpr bool HeaderInhibitDisplay(const std::uint8_t* bytes) {
    return (HammingOfCarried(bytes[6]) & 0x08) != 0;
}

// The national option C12 C13 C14, C12 the most significant bit (ETS 300 706
// table 32), from the last control nibble, C11 to C14 in bits 0 to 3.
constexpr std::uint8_t HeaderNationalOption(const std::uint8_t* bytes) {
    const std::uint8_t c11to14 = HammingOfCarried(bytes[7]);
    return static_cast<std::uint8_t>((c11to14 >> 1 & 1) << 2 | (c11to14 >> 2 & 1) << 1 |
                                     (c11to14 >> 3));
}

}  // namespace ttx
