// Rendering of one stored page of any bytes, through the character table of
// any national option. Every one of the 30 x 40 cells must be written and
// nothing past them; the header's eight address and control bytes pass as
// they are; and a character cell shows its byte: through the table, as a
// mosaic, or blank.
#include <algorithm>
#include <array>
#include <cstring>

#include "charsets/char_table.h"
#include "fuzz/fuzz_targets.h"
#include "teletext/page_rendering.h"

namespace ttx::fuzz {
namespace {

[[noreturn]] void Fail(const char* what) { fuzz::Fail("page_rendering", what); }

constexpr int headerControlColumns = 8;
// No table holds U+FFFF, and no marker reaches it.
constexpr std::uint16_t unwritten = 0xFFFF;

bool ShowsCharacter(std::uint16_t cell, std::uint8_t byte, const CharTable& table) {
    return cell == table[byte] || cell == markerMosaic + byte || cell == 0x20;
}

void CheckCells(const PageRecord& page, const CharTable& table, const std::uint16_t* cells) {
    for (int column = 0; column < headerControlColumns; ++column) {
        if (cells[column] != page.rows[0][column]) Fail("a header control byte changed");
    }
    for (int row = 0; row < pageRows; ++row) {
        for (int column = row == 0 ? headerControlColumns : 0; column < rowColumns; ++column) {
            const std::uint16_t cell = cells[row * rowColumns + column];
            if (cell == unwritten) Fail("a cell of the rendering is not written");
            const std::uint8_t byte = page.rows[row][column];
            if (byte >= 0x20 && !ShowsCharacter(cell, byte, table)) {
                Fail("a character cell shows another byte");
            }
        }
    }
}

}  // namespace

void PageRenderingInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // The first byte chooses the table, the rest are the rows; rows the
    // input does not reach are spaces.
    const CharTable& table = *CharTableFor(data[0] & 0x0F);
    PageRecord page{};
    std::memset(page.rows, 0x20, sizeof page.rows);
    std::memcpy(page.rows, data + 1, std::min(size - 1, sizeof page.rows));
    std::array<std::uint16_t, renderedCells + 8> cells;
    cells.fill(unwritten);
    RenderRecord(page, table, cells.data());
    CheckCells(page, table, cells.data());
    if (std::any_of(cells.begin() + renderedCells, cells.end(),
                    [](std::uint16_t cell) { return cell != unwritten; })) {
        Fail("rendering wrote past its cells");
    }
}

}  // namespace ttx::fuzz
