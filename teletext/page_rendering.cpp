// Page rendering: a stored page into 1200 cells. Colour codes become colour
// markers, other spacing attributes stay as their codes, bytes in mosaic mode
// become mosaic cells, and concealed cells are blank; the row's header bytes
// pass unconverted.
#include "teletext/page_rendering.h"

#include "teletext/teletext_parser.h"

namespace ttx {
namespace {

constexpr std::uint8_t concealDisplay = 0x18;
constexpr std::uint8_t contiguousMosaic = 0x19;
constexpr std::uint8_t separatedMosaic = 0x1A;
constexpr std::uint16_t blank = 0x20;
// Row 0, columns 0 to 7: the page header's address and control bytes.
constexpr int headerControlColumns = 8;

void RenderRow(const std::uint8_t* bytes, bool headerRow, const CharTable& table,
               std::uint16_t* cells) {
    bool mosaicMode = false;
    bool concealMode = false;
    for (int column = 0; column < rowColumns; ++column) {
        const std::uint8_t b = bytes[column];
        std::uint16_t cell;
        if (headerRow && column < headerControlColumns) {
            cell = b;
        } else if (b <= 0x07) {
            mosaicMode = false;
            concealMode = false;
            cell = static_cast<std::uint16_t>(markerColour + b);
        } else if (b >= 0x10 && b <= 0x17) {
            mosaicMode = true;
            concealMode = false;
            cell = b;
        } else if (b == concealDisplay) {
            concealMode = true;
            cell = blank;
        } else if (b == contiguousMosaic || b == separatedMosaic) {
            mosaicMode = true;
            cell = concealMode ? blank : b;
        } else if (b < 0x20) {
            cell = concealMode ? blank : b;
        } else if (concealMode) {
            cell = blank;
        } else {
            cell = mosaicMode ? static_cast<std::uint16_t>(markerMosaic + b) : table[b];
        }
        cells[column] = cell;
    }
}

}  // namespace

bool TeletextParser::RenderPage(std::int32_t page, std::int32_t subpage, std::uint16_t* cells) {
    LockGuard guard(pageLock);
    const std::int32_t index =
        FindPage(static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(subpage));
    if (index == -1) return false;
    const PageRecord& record = pages[index];
    const CharTable& table = *pageCharset.load();
    for (int row = 0; row < pageRows; ++row) {
        RenderRow(record.rows[row], row == 0, table, cells + row * rowColumns);
    }
    return true;
}

}  // namespace ttx
