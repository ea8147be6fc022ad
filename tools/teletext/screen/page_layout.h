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

// Which part of its glyph a cell shows: a double-height cell stands in its
// own row with its upper half and in the row below with its lower half.
enum class Height : std::uint8_t { normal, upperHalf, lowerHalf };

struct DisplayCell {
    char32_t character = U' ';  // shown unless the cell is a mosaic
    char32_t mark = 0;          // a combining diacritical mark after it, or 0
    bool mosaic = false;
    // The lit sixths of a mosaic: bit 0 top left, 1 top right, 2 middle
    // left, 3 middle right, 4 bottom left, 5 bottom right.
    std::uint8_t sixths = 0;
    bool separated = false;
    Colour foreground = Colour::white;
    Colour background = Colour::black;
    bool flash = false;
    Height height = Height::normal;
    // Between a start box and an end box: what a subtitle or newsflash page
    // shows over the picture.
    bool boxed = false;
};

struct PageLayout {
    // What each row shows. Below a double-height row it is the lower halves
    // of that row's double-height cells, and blanks in the background colour
    // of its normal-height ones; the row's own cells are not displayed.
    std::array<std::array<DisplayCell, displayColumns>, displayRows> rows{};
    // The row holds double-height cells, drawn over itself and the next row.
    std::array<bool, displayRows> doubleHeight{};
    // The row lies under a double-height row and shows its lower halves.
    std::array<bool, displayRows> covered{};
};

// cells: the module's 1200 cells of the page; table: the page table the
// module renders with, for the capital letters that mosaic mode shows as
// text; the header row shows "P" and pageNumber in its first eight columns.
PageLayout LayOutPage(std::span<const std::uint16_t, 1200> cells, const CharTable& table,
                      int pageNumber);

// The sixths of a mosaic byte (0x20 to 0x3F and 0x60 to 0x7F).
std::uint8_t MosaicSixths(std::uint8_t byte);

}  // namespace ttx::tool
