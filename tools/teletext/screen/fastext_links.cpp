// X/27/0's editorial links (ETS 300 706, 9.6.1) from the cells of row 27.
#include "tools/teletext/screen/fastext_links.h"

namespace ttx::tool {
namespace {

constexpr std::size_t linkRow = 27;
constexpr std::size_t rowCells = 40;
// Column 0 holds the designation code, then six links of six nibbles each,
// then the link control byte; the page check word after it is not Hamming
// coded and is lost to the module's decoding.
constexpr std::size_t nibblesPerLink = 6;
constexpr std::size_t linkControlColumn = 1 + fastextLinkCount * nibblesPerLink;
constexpr std::uint8_t noPage = 0x0F;

// The Hamming value a cell of rows 26 to 29 stands for, or none for a cell
// that is not one (the store's spaces where the row never came).
std::optional<std::uint8_t> CellValue(std::uint16_t cell) {
    if (cell >= 0x10 && cell <= 0x17) return static_cast<std::uint8_t>(cell - 0x10);
    if (cell >= 0x08 && cell <= 0x0F) return static_cast<std::uint8_t>(cell);
    return std::nullopt;
}

std::optional<PageLink> DecodeLink(const std::array<std::uint8_t, nibblesPerLink>& nibble,
                                   int ownMagazine) {
    if (nibble[0] == noPage && nibble[1] == noPage) return std::nullopt;
    // The magazine bits ride in the spare bits of S2 (M1) and S4 (M2, M3)
    // and are the difference from the page's own magazine, which makes a
    // link to the own magazine all zeros.
    const unsigned flip = (nibble[3] >> 3 & 1U) | (nibble[5] >> 2 & 3U) << 1;
    const unsigned magazine = (static_cast<unsigned>(ownMagazine) & 7U) ^ flip;
    PageLink link;
    link.magazine = magazine == 0 ? 8 : static_cast<int>(magazine);
    link.units = nibble[0];
    link.tens = nibble[1];
    link.subcode = static_cast<std::uint16_t>((nibble[5] & 3U) << 12 | nibble[4] << 8 |
                                              (nibble[3] & 7U) << 4 | nibble[2]);
    return link;
}

}  // namespace

std::uint16_t PageLink::HexPage() const {
    return static_cast<std::uint16_t>(magazine << 8 | tens << 4 | units);
}

std::optional<std::int32_t> PageLink::DecimalPage() const {
    if (tens > 9 || units > 9) return std::nullopt;
    return magazine * 100 + tens * 10 + units;
}

std::string PageLink::Digits() const {
    constexpr char hex[] = "0123456789ABCDEF";
    return {static_cast<char>('0' + magazine), hex[tens], hex[units]};
}

std::optional<FastextLinks> ReadFastextLinks(std::span<const std::uint16_t, 1200> cells,
                                             std::int32_t pageNumber) {
    std::array<std::uint8_t, linkControlColumn + 1> values{};
    for (std::size_t column = 0; column < values.size(); ++column) {
        const std::optional<std::uint8_t> value = CellValue(cells[linkRow * rowCells + column]);
        if (!value) return std::nullopt;
        values[column] = *value;
    }
    if (values[0] != 0) return std::nullopt;
    FastextLinks read;
    for (std::size_t index = 0; index < fastextLinkCount; ++index) {
        std::array<std::uint8_t, nibblesPerLink> nibble{};
        for (std::size_t i = 0; i < nibblesPerLink; ++i) {
            nibble[i] = values[1 + index * nibblesPerLink + i];
        }
        read.links[index] = DecodeLink(nibble, pageNumber / 100);
    }
    read.showRow24 = (values[linkControlColumn] & 0x08) != 0;
    return read;
}

}  // namespace ttx::tool
