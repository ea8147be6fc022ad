// File names, links and the index of the HTML export.
#include "tools/teletext/pages/html_index.h"

#include <array>
#include <cstdio>
#include <optional>

#include "tools/teletext/text/html_text.h"
#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

// Turns the sorted list of exported subpages into file names, per-page links and one table that
// lists them. Neighbouring entries with the same page number form one page, and helpers find the
// ends of such a run by walking from an index inside it, so the list must stay sorted. NameFiles
// has to run first, because the navigation, the fastext keys and the index copy the file names it
// stores. In the navigation an empty file name means a label without a link.
constexpr char indexStyle[] =
    "body{margin:16px;background:#222;color:#ddd;font:14px/1.5 sans-serif}\n"
    "a{color:#8cf}th,td{padding:1px 12px 1px 0;text-align:left;vertical-align:top}\n"
    "td{font-family:monospace}\n";

// The index of the page's first subpage.
std::size_t FirstOfPage(const std::vector<ExportedPage>& pages, std::size_t index) {
    const std::int32_t page = pages[index].page;
    while (index > 0 && pages[index - 1].page == page) --index;
    return index;
}

// One past the index of the page's last subpage.
std::size_t EndOfPage(const std::vector<ExportedPage>& pages, std::size_t index) {
    const std::int32_t page = pages[index].page;
    while (index < pages.size() && pages[index].page == page) ++index;
    // Equals pages.size() for the last page, so NavigationFor tests it before using it as an
    // index.
    return index;
}

// Subpage 0 is left out: page 100 gives "100", its subpage 2 gives "100.2".
std::string Label(const ExportedPage& entry) {
    std::string label = std::to_string(entry.page);
    if (entry.subpage != 0) label += "." + std::to_string(entry.subpage);
    return label;
}

std::string Link(const std::string& file, const std::string& label) {
    return "<a href=\"" + HtmlEscape(file) + "\">" + HtmlEscape(label) + "</a>";
}

// The file of the page that a fastext key names: of the subpage it asks
// for where that was received, else of the page's first subpage; empty for
// a page not received.
std::string FileOf(const std::vector<ExportedPage>& pages, const PageLink& target) {
    const std::optional<std::int32_t> page = target.DecimalPage();
    // A link without a decimal page number gets no file, so its key is drawn unlinked.
    if (!page) return {};
    const ExportedPage* first = nullptr;
    for (const ExportedPage& entry : pages) {
        if (entry.page != *page) continue;
        // Noted before the subpage is compared, so the fallback is the lowest subpage received.
        // With subpages 1 and 3 in the list, a link to subpage 2 ends at the file of 1.
        if (first == nullptr) first = &entry;
        if (!target.AnySubpage() && entry.subpage == target.ModuleSubpage()) return entry.file;
    }
    return first == nullptr ? std::string() : first->file;
}

// The keys that row 24 names or that lead somewhere, each labelled as row
// 24 names it, or with its page number where row 24 shows nothing in its
// colour.
std::vector<FastextHtmlLink> FastextKeys(const std::vector<ExportedPage>& pages,
                                         const FastextRow& row) {
    // Matched to row.keys by position, so this order decides the colour of each key.
    constexpr std::array<Colour, fastextColourKeys> colours = {Colour::red, Colour::green,
                                                               Colour::yellow, Colour::cyan};
    std::vector<FastextHtmlLink> links;
    for (std::size_t key = 0; key < fastextColourKeys; ++key) {
        const FastextButton& button = row.keys[key];
        if (!button.target) {
            // A key that row 24 names but that leads nowhere is shown unlit.
            if (!button.label.empty()) links.push_back({{button.label, {}}, colours[key]});
            continue;
        }
        const std::string label = button.label.empty() ? button.target->Digits() : button.label;
        links.push_back({{label, FileOf(pages, *button.target)}, colours[key]});
    }
    // The index key comes after the coloured ones and is added only when the row has one.
    if (row.index) {
        links.push_back(
            {{"Index " + row.index->Digits(), FileOf(pages, *row.index)}, Colour::white});
    }
    return links;
}

}  // namespace

void NameFiles(std::vector<ExportedPage>& pages) {
    for (std::size_t index = 0; index < pages.size(); ++index) {
        char name[32];
        // The place in the list decides, not the subpage number: entries 100/1, 100/2 and 101/0
        // become 100.html, 100-02.html and 101.html. Links to a page can thus use the short name
        // whichever subpage came first.
        if (FirstOfPage(pages, index) == index) {
            std::snprintf(name, sizeof name, "%d.html", static_cast<int>(pages[index].page));
        } else {
            // Two 32-bit numbers of up to 11 characters, the dash, the ending and the terminator
            // take 29 bytes, so the buffer holds the longest name.
            std::snprintf(name, sizeof name, "%d-%02d.html", static_cast<int>(pages[index].page),
                          static_cast<int>(pages[index].subpage));
        }
        pages[index].file = name;
    }
}

PageNavigation NavigationFor(const std::vector<ExportedPage>& pages, std::size_t index) {
    PageNavigation navigation;
    navigation.title = "Teletext page " + Label(pages[index]);
    const std::size_t first = FirstOfPage(pages, index);
    const std::size_t end = EndOfPage(pages, index);
    if (first > 0) {
        // Entry first - 1 is the last subpage of the previous page, so a second walk back is
        // needed to reach its first.
        const ExportedPage& previous = pages[FirstOfPage(pages, first - 1)];
        navigation.pageLinks.push_back({"< " + std::to_string(previous.page), previous.file});
    }
    navigation.pageLinks.push_back({"index", "index.html"});
    if (end < pages.size()) {
        // In sorted order the entry at end is already the next page's first subpage.
        navigation.pageLinks.push_back({std::to_string(pages[end].page) + " >", pages[end].file});
    }
    navigation.fastext = FastextKeys(pages, pages[index].fastext);
    if (end - first > 1) {
        for (std::size_t other = first; other < end; ++other) {
            // The page being shown gets an empty file, which marks it as the current one in the
            // list.
            navigation.subpages.push_back({std::to_string(pages[other].subpage),
                                           other == index ? std::string() : pages[other].file});
        }
    }
    return navigation;
}

std::string IndexHtml(const std::vector<ExportedPage>& pages, const std::string& recording) {
    std::size_t pageCount = 0;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // Counting the entries that open a run gives the number of pages, while pages.size()
        // counts subpages.
        if (FirstOfPage(pages, index) == index) ++pageCount;
    }
    std::string out =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Teletext: " +
        HtmlEscape(recording) + "</title>\n<style>\n" + indexStyle +
        "</style>\n</head>\n<body>\n<h1>" + HtmlEscape(recording) + "</h1>\n<p>" +
        std::to_string(pageCount) + " pages, " + std::to_string(pages.size()) +
        " subpages</p>\n<table>\n<tr><th>page</th><th>subpage</th>"
        "<th>received</th><th>first line</th></tr>\n";
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const ExportedPage& entry = pages[index];
        const bool first = FirstOfPage(pages, index) == index;
        // The page number stands only in the row of its first subpage; later rows keep an empty
        // cell so that the columns stay aligned.
        out += "<tr><td>" + (first ? Link(entry.file, std::to_string(entry.page)) : "") +
               "</td><td>" + Link(entry.file, std::to_string(entry.subpage)) + "</td><td>" +
               std::to_string(entry.received) + "</td><td>" + HtmlEscape(entry.caption) +
               "</td></tr>\n";
    }
    out += "</table>\n</body>\n</html>\n";
    return out;
}

std::string PageCaption(const PageLayout& layout) {
    for (std::size_t row = 1; row < layout.rows.size(); ++row) {
        if (layout.covered[row]) continue;
        std::string caption;
        bool space = false;
        for (const DisplayCell& cell : layout.rows[row]) {
            if (cell.mosaic || cell.character == U' ') {
                // A blank is only remembered here and written before the next letter. Leading
                // blanks are dropped because the caption is still empty, and trailing ones because
                // no letter follows: "  NEWS   AT 6 " becomes "NEWS AT 6".
                space = !caption.empty();
                continue;
            }
            if (space) caption += ' ';
            space = false;
            AppendUtf8(caption, cell.character);
        }
        if (!caption.empty()) return caption;
    }
    return {};
}

}  // namespace ttx::tool
