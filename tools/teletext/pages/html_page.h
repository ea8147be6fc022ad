// One teletext page as a self-contained HTML file: the 25 x 40 cells of its
// layout on a fixed pixel grid, with inline CSS, no script and nothing
// fetched, and the links to its neighbours under it.
#pragma once

#include <string>
#include <vector>

#include "tools/teletext/screen/page_layout.h"

namespace ttx::tool {

// A character cell is 12 x 20 pixels, so the page is 480 x 500 pixels at
// the top left of the document. A mosaic's three rows of sixths are 6, 8
// and 6 pixels high, the 3 + 4 + 3 lines of a 10-line character cell;
// separated sixths leave a 1-pixel margin of background on every side.
inline constexpr int htmlCellWidth = 12;
inline constexpr int htmlCellHeight = 20;

struct HtmlLink {
    std::string label;
    std::string file;  // empty: no link, shown as the current one
};

// A fastext key under the page, drawn in its colour.
struct FastextHtmlLink {
    HtmlLink link;
    Colour colour = Colour::white;  // red, green, yellow, cyan; white for the index key
};

struct PageNavigation {
    std::string title;
    std::vector<HtmlLink> pageLinks;       // previous page, index, next page
    std::vector<HtmlLink> subpages;        // every subpage, when there are several
    std::vector<FastextHtmlLink> fastext;  // the keys that lead somewhere, in key order
};

std::string PageHtml(const PageLayout& layout, const PageNavigation& navigation);

// The drawing alone, shared by the export and the live viewer: the CSS of
// the grid, and the grid of one page as a <div class="p"> of 1000 cells,
// one <i> a cell, row by row.
extern const char pageGridStyle[];
std::string PageGridHtml(const PageLayout& layout);
// The <i> cells of one row from a column on, as the grid draws them.
std::string RowCellsHtml(const PageLayout& layout, int row, int fromColumn);

}  // namespace ttx::tool
