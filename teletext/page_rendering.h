// The cell values of a rendered page: 30 rows of 40 UTF-16 cells in which
// colour changes, other spacing attributes and mosaics are marked for the
// host, which draws the page itself.
#pragma once

#include <cstdint>

#include "charsets/char_table.h"
#include "teletext/page_record.h"

namespace ttx {

inline constexpr int renderedCells = pageRows * rowColumns;

// Colour change to colour n (0 black to 7 white): markerColour + n.
inline constexpr std::uint16_t markerColour = 0x0010;
// A mosaic cell: markerMosaic + the teletext byte (0x20 to 0x7F).
inline constexpr std::uint16_t markerMosaic = 0xFE00;

// Writes the record's 30 rows of 40 cells (renderedCells in all) to cells,
// row by row, converting text through table. Every row starts in text mode
// with concealment off.
void RenderRecord(const PageRecord& record, const CharTable& table, std::uint16_t* cells);

}  // namespace ttx
