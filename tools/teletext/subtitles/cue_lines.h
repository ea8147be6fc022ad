// The lines of a subtitle cue as the screen shows them: each text row of the
// page with its place and size, in runs of one colour on one background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/teletext/screen/page_layout.h"

namespace ttx::tool {

struct TextRun {
    std::string text;  // UTF-8
    Colour foreground = Colour::white;
    Colour background = Colour::black;
    bool boxed = false;
    bool operator==(const TextRun&) const = default;
};

struct CueLine {
    int row = 0;  // 1 to 24 on the page; 0 where the row is not known
    bool doubleHeight = false;
    std::vector<TextRun> runs;  // none empty; the first and last not blank at their ends

    // The line's text, its runs joined.
    std::string Text() const;
    bool operator==(const CueLine&) const = default;
};

// The text rows of a page on screen (shownRows: bit r, row r), top to bottom,
// trimmed, without the rows that show nothing to read; where the rows box
// text, only what lies in the boxes. Mosaic cells read as spaces.
std::vector<CueLine> CueLinesOf(const PageLayout& layout, std::uint32_t shownRows);

// A line of plain text, as the module's subtitle message gives it: one white
// run, on no known row.
CueLine PlainLine(std::string text);

}  // namespace ttx::tool
