// The pages of an HTML export: which file holds which page and subpage, the
// links between them, and index.html, which lists them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/teletext/pages/html_page.h"
#include "tools/teletext/screen/fastext_row.h"
#include "tools/teletext/screen/page_layout.h"

namespace ttx::tool {

struct ExportedPage {
    std::int32_t page = 0;
    std::int32_t subpage = 0;
    std::uint32_t received = 0;  // page-arrival notifications
    std::string file;            // set by NameFiles
    std::string caption;         // the page's first line of text, for the index
    FastextRow fastext;          // its coloured keys and index key
};

// pages: sorted by page and subpage. A page's first subpage goes to
// NNN.html, every further one to NNN-SS.html (SS: the subpage, two digits).
void NameFiles(std::vector<ExportedPage>& pages);

// The links under pages[index]: the previous and the next page (their first
// subpages), the index, and every subpage of the same page; and its fastext
// keys that row 24 labels or that lead somewhere, each to the file of its
// page (of the subpage that a link asks for, where it was received), or to
// no file for a page not received or a key without a page.
PageNavigation NavigationFor(const std::vector<ExportedPage>& pages, std::size_t index);

// recording: the name shown as the index's title.
std::string IndexHtml(const std::vector<ExportedPage>& pages, const std::string& recording);

// The first row under the header that holds text, its spaces run together.
std::string PageCaption(const PageLayout& layout);

}  // namespace ttx::tool
