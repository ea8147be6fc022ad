// Drawing a laid-out page in a terminal: ANSI colours, mosaics as Unicode
// sextants (U+1FB00 block, with the block elements for the patterns that
// block leaves out), double-height rows over two lines; or plain text.
#pragma once

#include <ostream>

#include "tools/teletext/screen/page_layout.h"

namespace ttx::tool {

// The character cell that shows a mosaic of these sixths.
char32_t SextantGlyph(std::uint8_t sixths);

// The separated form of that mosaic (Unicode 16's separated sextants,
// U+1CE51 on, which cover all 63 patterns).
char32_t SeparatedSextantGlyph(std::uint8_t sixths);

struct TerminalDrawing {
    // Text only, no escape codes, mosaics as spaces, trailing spaces cut; a
    // double-height text stands in its upper line.
    bool plain = false;
    // Separated mosaics in their own glyphs, for a font that has them. Else
    // they are the contiguous sextants drawn faint: a difference that every
    // font with sextants shows, where a missing glyph would show as a box.
    bool separatedGlyphs = false;
};

// Unless plain, a double-height row is written twice, as the upper and the
// lower half of a DEC double-height line (ESC # 3, ESC # 4), which xterm
// and the terminals that follow it draw twice as tall (and, as DEC lines
// are, twice as wide); one that ignores them shows the same text on both
// lines.
void WriteTerminalPage(std::ostream& out, const PageLayout& layout, const TerminalDrawing& how);

}  // namespace ttx::tool
