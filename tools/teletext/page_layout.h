// How a teletext decoder shows a rendered page (ETS 300 706, 12.2: the
// Level 1 spacing attributes): the module's 1200 cells laid out as the 25
// displayed rows of 40 character cells, each with its colours, its glyph or
// 2 x 3 mosaic, and double height. The terminal and HTML renderers both draw
// from this layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "charsets/char_table.h"

namespace ttx::tool {

inline constexpr int displayRows = 25;
inline constexpr int displayColumns = 40;

enum class Colour : std::uint8_t { black, red, green, yellow, blue, magenta, cyan, white };

struct DisplayCell {
    char32_t character = U' ';  // shown unless the cell is a mosaic
    bool mosaic = false;
    // The lit sixths of a mosaic: bit 0 top left, 1 top right, 2 middle
    // left, 3 middle right, 4 bottom left, 5 bottom right.
    std::uint8_t sixths = 0;
    bool separated = false;
    Colour foreground = Colour::white;
    Colour background = Colour::black;
    bool flash = false;
};

struct PageLayout {
    std::array<std::array<DisplayCell, displayColumns>, displayRows> rows{};
    // The row is drawn double height, over itself and the next row.
    std::array<bool, displayRows> doubleHeight{};
    // The row lies under a double-height row above and is not drawn.
    std::array<bool, displayRows> covered{};
};

// cells: the module's 1200 cells of the page; table: the page table the
// module renders with, for the capital letters that mosaic mode shows as
// text; the header row shows pageNumber in its first eight columns.
PageLayout LayOutPage(std::span<const std::uint16_t, 1200> cells, const CharTable& table,
                      int pageNumber);

// The sixths of a mosaic byte (0x20 to 0x3F and 0x60 to 0x7F).
std::uint8_t MosaicSixths(std::uint8_t byte);

}  // namespace ttx::tool
