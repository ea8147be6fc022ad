// Page rendering: a stored page into 1200 cells. Colour codes become colour
// markers, other spacing attributes stay as their codes, bytes in mosaic mode
// become mosaic cells, and concealed cells are blank; the row's header bytes
// pass unconverted.
#include "teletext/page_rendering.h"

#include "teletext/spacing_attributes.h"

namespace ttx {
namespace {

constexpr std::uint16_t blank = 0x20;
// Row 0, columns 0 to 7: the page header's address and control bytes.
constexpr int headerControlColumns = 8;

// The cell of a spacing attribute (a byte below 0x20), and its effect on
// the row's modes.
std::uint16_t AttributeCell(std::uint8_t b, bool& mosaicMode, bool& concealMode) {
    if (b <= attribute::alphanumericWhite) {
        mosaicMode = false;
        concealMode = false;
        return static_cast<std::uint16_t>(markerColour + b);
    }
    if (b >= attribute::mosaicBlack && b <= attribute::mosaicWhite) {
        mosaicMode = true;
        concealMode = false;
        return b;
    }
    if (b == attribute::concealDisplay) {
        concealMode = true;
        return blank;
    }
    if (b == attribute::contiguousMosaic || b == attribute::separatedMosaic) mosaicMode = true;
    return concealMode ? blank : b;
}

// Renders columns firstColumn to 39 of a row; both modes start off.
void RenderRow(const std::uint8_t* bytes, int firstColumn, const CharTable& table,
               std::uint16_t* cells) {
    bool mosaicMode = false;
    bool concealMode = false;
    for (int column = firstColumn; column < rowColumns; ++column) {
        const std::uint8_t b = bytes[column];
        if (b < attribute::firstCharacter) {
            cells[column] = AttributeCell(b, mosaicMode, concealMode);
        } else if (concealMode) {
            cells[column] = blank;
        } else {
            cells[column] = mosaicMode ? static_cast<std::uint16_t>(markerMosaic + b) : table[b];
        }
    }
}

}  // namespace

void RenderRecord(const PageRecord& record, const CharTable& table, std::uint16_t* cells) {
    // The header's address and control bytes pass as they are stored and
    // leave the modes alone: the header row is rendered from column 8.
    for (int column = 0; column < headerControlColumns; ++column)
        cells[column] = record.rows[0][column];
    RenderRow(record.rows[0], headerControlColumns, table, cells);
    for (int row = 1; row < pageRows; ++row) {
        RenderRow(record.rows[row], 0, table, cells + row * rowColumns);
    }
}

}  // namespace ttx
