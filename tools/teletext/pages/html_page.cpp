// The HTML page writer. Every cell is one grid item with its colours as
// classes; a mosaic is one absolutely placed box per lit sixth in the
// foreground colour; a half of a double-height cell is its glyph stretched
// twice over and cut at the cell's edge.
#include "tools/teletext/pages/html_page.h"

#include "tools/teletext/text/html_text.h"

namespace ttx::tool {
namespace {

// The export's document around the grid: a grey page and the links under it.
constexpr char documentStyle[] =
    "body{margin:0;background:#222;color:#ddd;font:14px/1.5 sans-serif}\n"
    "nav{width:468px;padding:4px 6px}nav a{color:#8cf}\n";

// The fastext keys under the grid, in their colours, as a set-top box's
// coloured buttons are.
constexpr char fastextStyle[] =
    ".fx{width:468px;padding:4px 6px;display:flex;gap:6px}"
    ".fx a,.fx span{flex:1;padding:2px 4px;background:#000;text-decoration:none;"
    "white-space:nowrap;overflow:hidden}\n"
    ".k1{color:#f00}.k2{color:#0f0}.k3{color:#ff0}.k6{color:#0ff}.k7{color:#fff}\n";

}  // namespace

// The grid's own background and colour are black and white, so cells in
// those colours need no class. Flashing hides the foreground for the last
// quarter of every second.
const char pageGridStyle[] =
    ".p{display:grid;grid-template-columns:repeat(40,12px);grid-template-rows:repeat(25,20px);"
    "width:480px;height:500px;background:#000;color:#fff;font:18px/20px monospace;"
    "text-align:center;white-space:pre}\n"
    ".p i{position:relative;overflow:hidden;font-style:normal}\n"
    ".p b{position:absolute;width:6px;background:currentColor}\n"
    ".s0,.s1{top:0;height:6px}.s2,.s3{top:6px;height:8px}.s4,.s5{top:14px;height:6px}\n"
    ".s0,.s2,.s4{left:0}.s1,.s3,.s5{left:6px}\n"
    ".x b{box-sizing:border-box;border:1px solid transparent;background-clip:content-box}\n"
    ".u,.l{position:absolute;left:0;top:0;width:12px;height:20px;transform:scaleY(2)}\n"
    ".u{transform-origin:top}.l{transform-origin:bottom}\n"
    ".fl{animation:fl 1s step-end infinite}@keyframes fl{75%{color:transparent}}\n"
    ".f0{color:#000}.f1{color:#f00}.f2{color:#0f0}.f3{color:#ff0}"
    ".f4{color:#00f}.f5{color:#f0f}.f6{color:#0ff}\n"
    ".b1{background:#f00}.b2{background:#0f0}.b3{background:#ff0}"
    ".b4{background:#00f}.b5{background:#f0f}.b6{background:#0ff}.b7{background:#fff}\n";

namespace {

// False for a space and for a mosaic with no lit sixth. Such cells show just their background, so
// they need neither a glyph nor the colour and flash classes.
bool HasForeground(const DisplayCell& cell) {
    return cell.mosaic ? cell.sixths != 0 : cell.character != U' ';
}

std::string Classes(const DisplayCell& cell) {
    std::string classes;
    const auto add = [&](const std::string& name) {
        if (!classes.empty()) classes += ' ';
        classes += name;
    };
    if (HasForeground(cell) && cell.foreground != Colour::white) {
        // The number is the enumerator's value, so the order of Colour must match the f and b
        // rules in pageGridStyle: red is 1 and gives "f1". White foreground and black background
        // have no rule there and are skipped.
        add("f" + std::to_string(static_cast<int>(cell.foreground)));
    }
    if (cell.background != Colour::black) {
        add("b" + std::to_string(static_cast<int>(cell.background)));
    }
    // The class goes on the cell because the style rule for separated mosaics selects the boxes
    // inside it.
    if (cell.mosaic && cell.separated && cell.sixths != 0) add("x");
    if (cell.flash && HasForeground(cell)) add("fl");
    return classes;
}

void AppendGlyph(std::string& out, const DisplayCell& cell) {
    if (!cell.mosaic) {
        AppendHtmlChar(out, cell.character);
        return;
    }
    for (int sixth = 0; sixth < 6; ++sixth) {
        // The shift binds tighter than the mask, so this tests one bit. Sixths 0b001001 writes s0
        // and s3, the top left and middle right boxes.
        if (cell.sixths >> sixth & 1) out += "<b class=\"s" + std::to_string(sixth) + "\"></b>";
    }
}

void AppendCell(std::string& out, const DisplayCell& cell) {
    const std::string classes = Classes(cell);
    // A blank cell still writes its element. The grid places items in the order they come, so
    // leaving one out would move every later cell one place forward.
    out += classes.empty() ? "<i>" : "<i class=\"" + classes + "\">";
    if (HasForeground(cell)) {
        if (cell.height == Height::normal) {
            AppendGlyph(out, cell);
        } else {
            // The span is scaled from the cell's top or bottom edge and the cell cuts off the
            // rest. The middle sixths, at 6 to 14 pixels, become 12 to 28 in the upper half, cut
            // at 20, and -8 to 8 in the lower half, cut at 0; together they show 16 pixels, twice
            // their height.
            out += cell.height == Height::upperHalf ? "<span class=\"u\">" : "<span class=\"l\">";
            AppendGlyph(out, cell);
            out += "</span>";
        }
    }
    out += "</i>";
}

void AppendLinks(std::string& out, const std::vector<HtmlLink>& links) {
    for (const HtmlLink& link : links) {
        if (link.file.empty()) {
            // Labels are escaped too, since one such as "< 100" holds a character that HTML reads
            // as markup.
            out += " <b>" + HtmlEscape(link.label) + "</b>";
        } else {
            out += " <a href=\"" + HtmlEscape(link.file) + "\">" + HtmlEscape(link.label) + "</a>";
        }
    }
}

void AppendFastext(std::string& out, const std::vector<FastextHtmlLink>& keys) {
    out += "<nav class=\"fx\">";
    for (const FastextHtmlLink& key : keys) {
        // fastextStyle has rules for k1, k2, k3, k6 and k7, which are red, green, yellow, cyan and
        // white; a key in another colour would need a rule of its own.
        const std::string colour = "k" + std::to_string(static_cast<int>(key.colour));
        const std::string label = HtmlEscape(key.link.label);
        if (key.link.file.empty()) {
            // A key without a file keeps its place and colour as a span, which the style lays out
            // like the links.
            out += "<span class=\"" + colour + "\">" + label + "</span>";
        } else {
            out += "<a class=\"" + colour + "\" href=\"" + HtmlEscape(key.link.file) + "\">" +
                   label + "</a>";
        }
    }
    out += "</nav>\n";
}

}  // namespace

std::string RowCellsHtml(const PageLayout& layout, int row, int fromColumn) {
    std::string out;
    // row must lie within the layout, as the index is not checked. A fromColumn of 40 gives an
    // empty string.
    const auto& cells = layout.rows[static_cast<std::size_t>(row)];
    for (auto column = static_cast<std::size_t>(fromColumn); column < cells.size(); ++column) {
        AppendCell(out, cells[column]);
    }
    return out;
}

std::string PageGridHtml(const PageLayout& layout) {
    std::string out = "<div class=\"p\">\n";
    for (const auto& row : layout.rows) {
        for (const DisplayCell& cell : row) AppendCell(out, cell);
        // The line break only keeps the source readable: a grid container does not render text
        // that is all white space, so it takes up no cell.
        out += '\n';
    }
    out += "</div>\n";
    return out;
}

std::string PageHtml(const PageLayout& layout, const PageNavigation& navigation) {
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      HtmlEscape(navigation.title) + "</title>\n<style>\n" + documentStyle +
                      pageGridStyle + (navigation.fastext.empty() ? "" : fastextStyle) +
                      "</style>\n</head>\n<body>\n";
    out += PageGridHtml(layout);
    if (!navigation.fastext.empty()) AppendFastext(out, navigation.fastext);
    out += "<nav>";
    AppendLinks(out, navigation.pageLinks);
    // NavigationFor leaves this list empty for a page with a single subpage, so no heading appears
    // for it.
    if (!navigation.subpages.empty()) {
        out += "<br>subpages:";
        AppendLinks(out, navigation.subpages);
    }
    out += "</nav>\n</body>\n</html>\n";
    return out;
}

}  // namespace ttx::tool
