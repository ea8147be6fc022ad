// The fastext row as a viewer offers it: four coloured keys, each labelled
// with the text that row 24 shows in its colour (red, green, yellow, cyan,
// the Level 1 convention for the row that names the links) and going where
// the page's X/27/0 link says, and the index key from the sixth link
// (ETS 300 706, 9.6.1). Where a key has no link, the page number that its
// text shows is taken instead, as a reader would follow it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/teletext/screen/fastext_links.h"
#include "tools/teletext/screen/page_layout.h"

namespace ttx::tool {

struct FastextButton {
    // Row 24's text in the key's colour, UTF-8, spaces run together; empty
    // when row 24 shows none.
    std::string label;
    // Where the key goes: none when neither a link nor the label names a page.
    std::optional<PageLink> target;
    // The target is the page's X/27/0 link, not a number read from row 24.
    bool fromLink = false;
};

struct FastextRow {
    std::array<FastextButton, fastextColourKeys> keys{};  // red, green, yellow, cyan
    std::optional<PageLink> index;                        // the sixth link
    bool hasLinks = false;                                // the page carries X/27/0

    // Some key has a label or a target: the row is worth offering.
    bool Any() const;
};

// The row from the page's links (ReadFastextLinks; none without X/27/0) and
// its layout as the screen shows it (row 24: the labels and their numbers).
FastextRow MakeFastextRow(const std::optional<FastextLinks>& links, const PageLayout& layout);

// The first page number, 100 to 899 as three digits with no digit next to
// them, in text; none when it holds none.
std::optional<PageLink> PageNumberIn(const std::string& text);

}  // namespace ttx::tool
