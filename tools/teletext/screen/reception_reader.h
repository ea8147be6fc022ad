// What each reception of a page brought, read from the PES the tool hands
// the module (ETS 300 706, 9.3 and 7.1; EN 300 472), as a viewer's decoder
// reads it: a reception runs from the page's own header to the next header
// of its magazine, which completes it as it completes the page in the
// module, so that the module's n-th arrival of a page is its n-th reception
// here. Rows of a magazine before any header, or after a header whose page
// is not decimal, belong to no page. The module keeps only 7-bit characters:
// the parity of each byte, the header's control bits and the enhancement
// packets are read here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tools/teletext/screen/enhancement_packets.h"

namespace ttx::tool {

// The rows a reception can bring that the screen shows: 1 to 25.
inline constexpr int lastShownRow = 25;

struct ReceptionFacts {
    std::int32_t page = 0;     // 100 to 899
    std::int32_t subpage = 0;  // as the module numbers it, 0 to 85
    // The header's control bits.
    bool erase = false;               // C4: earlier rows of the page are gone
    bool newsflash = false;           // C5
    bool subtitle = false;            // C6
    bool suppressHeader = false;      // C7
    bool inhibitDisplay = false;      // C10
    std::uint8_t nationalOption = 0;  // C12 C13 C14, C12 the most significant
    // Bit r: row r (1 to 25) came in this reception.
    std::uint32_t rows = 0;
    // Bit c of entry r: in the last copy of row r that came, the byte at
    // column c failed its odd parity. Entry 0 is not used.
    std::array<std::uint64_t, lastShownRow + 1> parityFailed{};
    // The X/26 packets, in the order they came.
    std::vector<PacketBytes> enhancements;
    // Sent for the page (X/28/0 format 1), else for its magazine (M/29/0)
    // before the page's header.
    std::optional<CharacterDesignation> designation;

    bool Brought(int row) const { return (rows >> row & 1) != 0; }
};

class ReceptionReader {
  public:
    using Completed = std::function<void(const ReceptionFacts&)>;

    // completed is called for each reception of watchedPage, or of every
    // page when it is 0, as the header that completes it is read.
    ReceptionReader(std::int32_t watchedPage, Completed completed);

    // Each PES, in the order the module gets it.
    void Feed(std::span<const std::uint8_t> pes);

  private:
    class Reading;  // the sink that the walk of each PES calls
    std::int32_t watched;
    Completed onCompleted;
    // By magazine index: the reception of the page the magazine has open,
    // none while it has none open or its page is not watched.
    std::array<std::optional<ReceptionFacts>, 8> open;
    std::array<std::optional<CharacterDesignation>, 8> magazineDesignation;
};

// What each page and subpage last looked like on screen, by what its
// receptions brought: the rows since the last reception whose header erased
// the page (or since its first), each with the parity of its last copy, and
// the enhancements and designation of the last reception.
struct ShownFacts {
    ReceptionFacts last;
    std::uint32_t rows = 0;
    std::array<std::uint64_t, lastShownRow + 1> parityFailed{};
};

class ShownPages {
  public:
    void Add(const ReceptionFacts& reception);
    // None when the page and subpage never completed.
    const ShownFacts* Find(std::int32_t page, std::int32_t subpage) const;

  private:
    std::vector<std::pair<std::int32_t, ShownFacts>> pages;  // by page × 100 + subpage
};

}  // namespace ttx::tool
