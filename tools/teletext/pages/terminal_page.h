// Drawing a laid-out page in a terminal: ANSI colours, mosaics as Unicode
// sextants (U+1FB00 block, with the block elements for the patterns that
// block leaves out), double-height rows over two lines; or plain text.
#pragma once

#include <ostream>

#include "tools/teletext/screen/page_layout.h"

namespace ttx::tool {

// The character cell that shows a mosaic of these sixths.
char32_t SextantGlyph(std::uint8_t sixths);

// plain: text only, no escape codes, mosaics as spaces, trailing spaces cut;
// a double-height text stands in its upper line.
void WriteTerminalPage(std::ostream& out, const PageLayout& layout, bool plain);

}  // namespace ttx::tool
