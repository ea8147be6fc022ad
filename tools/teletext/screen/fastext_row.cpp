// The fastext row: row 24's coloured labels over X/27/0's links.
#include "tools/teletext/screen/fastext_row.h"

#include "tools/teletext/text/utf8.h"

namespace ttx::tool {
namespace {

constexpr std::size_t labelRow = 24;
// In the order of FastextKey's first four values, so one index serves colours, links and buttons.
constexpr std::array<Colour, fastextColourKeys> keyColours = {Colour::red, Colour::green,
                                                              Colour::yellow, Colour::cyan};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of row 24 in `colour`: the first run of letters in that colour,
// a run ending where a letter of another colour starts. Spaces and mosaics
// inside a run are one space.
std::string LabelIn(const std::array<DisplayCell, displayColumns>& row, Colour colour) {
    std::string label;
    bool inRun = false;
    bool space = false;
    for (const DisplayCell& cell : row) {
        // The colour of a gap is not looked at, so it never ends a run. The space is only noted
        // here and written before the next letter, which drops gaps at either end: "  TV  Guide "
        // gives "TV Guide".
        if (cell.mosaic || cell.character == U' ') {
            space = inRun;
            continue;
        }
        if (cell.foreground != colour) {
            // A later run in the same colour is left out of the label.
            if (inRun) return label;
            continue;
        }
        if (space) label += ' ';
        space = false;
        inRun = true;
        AppendUtf8(label, cell.character);
        // A combining mark follows its base letter in Unicode text.
        if (cell.mark != 0) AppendUtf8(label, cell.mark);
    }
    return label;
}

}  // namespace

bool FastextRow::Any() const {
    for (const FastextButton& key : keys) {
        if (!key.label.empty() || key.target) return true;
    }
    return index.has_value();
}

std::optional<PageLink> PageNumberIn(const std::string& text) {
    // Adding to `at` rather than subtracting from the unsigned size keeps texts shorter than three
    // bytes from wrapping round.
    for (std::size_t at = 0; at + 3 <= text.size(); ++at) {
        // In "1234" neither 123 nor 234 stands alone, so it gives none; "P100" gives 100.
        const bool alone = (at == 0 || !IsDigit(text[at - 1])) &&
                           (at + 3 == text.size() || !IsDigit(text[at + 3]));
        if (!alone || text[at] < '1' || text[at] > '8' || !IsDigit(text[at + 1]) ||
            !IsDigit(text[at + 2])) {
            continue;
        }
        PageLink link;
        link.magazine = text[at] - '0';
        link.tens = static_cast<std::uint8_t>(text[at + 1] - '0');
        link.units = static_cast<std::uint8_t>(text[at + 2] - '0');
        // The subcode for which AnySubpage() holds, as three digits name no subpage.
        link.subcode = 0x3F7F;
        return link;
    }
    return std::nullopt;
}

FastextRow MakeFastextRow(const std::optional<FastextLinks>& links, const PageLayout& layout) {
    FastextRow row;
    row.hasLinks = links.has_value();
    for (std::size_t key = 0; key < fastextColourKeys; ++key) {
        FastextButton& button = row.keys[key];
        button.label = LabelIn(layout.rows[labelRow], keyColours[key]);
        // A link wins even where the label shows another number.
        if (links && links->links[key]) {
            button.target = links->links[key];
            button.fromLink = true;
        } else {
            // Also reached when X/27/0 came but this key's link is "no page".
            button.target = PageNumberIn(button.label);
        }
    }
    // The index key has no label to fall back on.
    if (links) row.index = links->Link(FastextKey::index);
    return row;
}

}  // namespace ttx::tool
