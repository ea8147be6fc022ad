// The editorial links of a page (ETS 300 706, 9.6.1: packet X/27/0), which a
// fastext decoder puts on its four coloured keys and its index key, read
// from the page's cells as the module renders rows 26 to 29: one Hamming 8/4
// value a cell, 0 to 7 as the colour markers 0x10 to 0x17 and 8 to 15 as
// themselves. The module keeps only the last X/27 packet of a reception in
// row 27, whatever its designation code, so the row counts only when it
// holds designation code 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ttx::tool {

// A page that a link names, with the subcode it asks for.
struct PageLink {
    int magazine = 1;           // 1 to 8
    std::uint8_t tens = 0;      // 0 to 15: above 9, a hex page
    std::uint8_t units = 0;     // 0 to 15
    std::uint16_t subcode = 0;  // S4 S3 S2 S1 as a page header carries them

    // The page in hex form, magazine 8 as 8: 0x100 to 0x8FF.
    std::uint16_t HexPage() const;
    // 100 to 899 as the module numbers pages; none for a hex page, which the
    // module does not keep.
    std::optional<std::int32_t> DecimalPage() const;
    // The subcode 3F7F asks for no particular subpage: whichever is shown.
    bool AnySubpage() const { return subcode == 0x3F7F; }
    // The subpage as the module numbers it (S1 + 10 x S2), for a link that
    // asks for one.
    std::int32_t ModuleSubpage() const { return (subcode & 0x0F) + 10 * (subcode >> 4 & 0x07); }
    // "1A0", "888": the three hex digits a viewer types.
    std::string Digits() const;

    bool operator==(const PageLink&) const = default;
};

// The six links in the order X/27/0 sends them: the four coloured keys,
// then a fifth that Level 1 fastext leaves unused, then the index key.
enum class FastextKey : std::uint8_t { red, green, yellow, cyan, fifth, index };
inline constexpr std::size_t fastextLinkCount = 6;
// The keys that row 24 labels, red to cyan.
inline constexpr std::size_t fastextColourKeys = 4;

struct FastextLinks {
    // None where the link is "no page": page units and tens both 0xF.
    std::array<std::optional<PageLink>, fastextLinkCount> links{};
    // The link control byte's bit 4: row 24 is to be shown with the links.
    bool showRow24 = false;

    const std::optional<PageLink>& Link(FastextKey key) const {
        return links[static_cast<std::size_t>(key)];
    }
};

// The X/27/0 links of page `pageNumber` (100 to 899: its magazine, to which
// the links' magazine bits are relative) from the 1200 cells that GetPage
// gave; none when row 27 holds no X/27/0: a page that never brought an X/27
// keeps the store's spaces there, and one whose last X/27 had another
// designation code holds that one.
std::optional<FastextLinks> ReadFastextLinks(std::span<const std::uint16_t, 1200> cells,
                                             std::int32_t pageNumber);

}  // namespace ttx::tool
