// A page as a viewer's screen shows it after each reception: the rows on
// screen, their letters from the page's character set (ETS 300 706, 15) and
// X/26 placements (12.3), and a space for a byte that failed its parity (8.2).
#include "tools/teletext/screen/page_screen.h"

#include <algorithm>
#include <vector>

#include "teletext/page_rendering.h"
#include "teletext/spacing_attributes.h"
#include "tools/teletext/screen/enhancement_packets.h"

namespace ttx::tool {
namespace {

using Cells = std::array<std::uint16_t, 1200>;

constexpr std::uint16_t space = 0x20;
constexpr std::uint16_t mosaicSpace = markerMosaic + 0x20;
// The module's identity table writes 0x7F, a block in every Latin set, as
// itself; the layout draws it as a full mosaic.
constexpr std::uint16_t solidBlock = 0x7F;

bool IsTextCell(std::uint16_t cell) { return cell >= attribute::firstCharacter && cell <= 0x7F; }
bool IsMosaicCell(std::uint16_t cell) {
    return cell >= markerMosaic + 0x20 && cell <= markerMosaic + 0x7F;
}

// The table of the designation's G0 set, which the layout also reads for the
// capital letters that blast through mosaic mode.
CharTable TableOf(CharacterDesignation designation) {
    CharTable table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = static_cast<std::uint16_t>(byte);
    for (std::uint8_t byte = 0x20; byte < 0x80; ++byte) {
        const char32_t shown = G0Character(designation, byte);
        // A G0 set has no character outside the basic plane; a block stays
        // the byte that the layout draws as one.
        if (byte == solidBlock && (shown == U'\u25A0' || shown == U'\u2588')) continue;
        if (shown > 0xFFFF || shown < 0x20) continue;
        table[byte] = static_cast<std::uint16_t>(shown);
    }
    return table;
}

// The cells as the screen has them before the layout: rows off screen are
// spaces, a byte whose parity failed is a space (a mosaic space in mosaic
// mode, an attribute keeps its cell: the module acted on it) and the text
// cells of the identity table are read through the page's G0 set.
Cells ScreenCells(std::span<const std::uint16_t, 1200> cells, const ShownFacts& shown,
                  const CharTable* letters) {
    Cells screen;
    std::copy(cells.begin(), cells.end(), screen.begin());
    for (int row = 0; row < displayRows; ++row) {
        std::uint16_t* const cell = screen.data() + row * displayColumns;
        const bool onScreen = row == 0 || (shown.rows >> row & 1) != 0;
        const std::uint64_t failed =
            row == 0 ? 0 : shown.parityFailed[static_cast<std::size_t>(row)];
        for (int column = 0; column < displayColumns; ++column) {
            std::uint16_t& value = cell[column];
            if (!onScreen) {
                value = space;
            } else if ((failed >> column & 1) != 0 && value >= attribute::firstCharacter) {
                value = IsMosaicCell(value) ? mosaicSpace : space;
            } else if (letters != nullptr && IsTextCell(value)) {
                value = (*letters)[value];
            }
        }
    }
    return screen;
}

// The X/26 letters over the page's own, on the rows on screen, in their
// cells and the lower halves beneath them; mosaic cells keep their mosaic.
void Place(PageLayout& layout, const ShownFacts& shown, CharacterDesignation designation) {
    const std::vector<PlacedCharacter> placed =
        PlacedCharacters(shown.last.enhancements, designation);
    for (const PlacedCharacter& character : placed) {
        const std::size_t row = character.row;
        const std::size_t column = character.column;
        if (row == 0 || row >= displayRows || column >= displayColumns) continue;
        if ((shown.rows >> row & 1) == 0 || layout.covered[row]) continue;
        DisplayCell& cell = layout.rows[row][column];
        if (cell.mosaic) continue;
        cell.character = character.shown.character;
        cell.mark = character.shown.mark;
        if (cell.height != Height::upperHalf || row + 1 >= displayRows) continue;
        DisplayCell& lower = layout.rows[row + 1][column];
        lower.character = cell.character;
        lower.mark = cell.mark;
    }
}

// Row `row` of `from`, and with a double-height one the row beneath it;
// gives the next row still to fill.
int TakeRow(PageLayout& to, const PageLayout& from, int row) {
    const auto index = static_cast<std::size_t>(row);
    to.rows[index] = from.rows[index];
    to.doubleHeight[index] = from.doubleHeight[index];
    to.covered[index] = false;
    if (!from.doubleHeight[index] || row + 1 >= displayRows) return row + 1;
    to.rows[index + 1] = from.rows[index + 1];
    to.doubleHeight[index + 1] = false;
    to.covered[index + 1] = true;
    return row + 2;
}

}  // namespace

std::optional<CharacterDesignation> DesignationFor(const CharacterChoice& choice,
                                                   const ReceptionFacts& facts) {
    if (choice.moduleLetters) return std::nullopt;
    if (choice.designation) return choice.designation;
    return PageDesignation(facts.nationalOption, facts.designation, choice.groupDefault);
}

PageLayout ScreenLayout(std::span<const std::uint16_t, 1200> cells, const ShownFacts& shown,
                        const CharacterChoice& choice) {
    const std::optional<CharacterDesignation> letters = DesignationFor(choice, shown.last);
    const std::optional<CharTable> table =
        letters ? std::optional<CharTable>(TableOf(*letters)) : std::nullopt;
    const CharTable& layoutTable =
        table ? *table : *(choice.moduleTable ? choice.moduleTable : CharTableFor(0));
    const Cells screen = ScreenCells(cells, shown, table ? &*table : nullptr);
    PageLayout layout = LayOutPage(screen, layoutTable, shown.last.page);
    // The placements take the letters' sets; where the module's table gives
    // the letters, the page's own designation gives the G2 set.
    const CharacterDesignation placing =
        letters ? *letters
                : choice.designation.value_or(PageDesignation(
                      shown.last.nationalOption, shown.last.designation, choice.groupDefault));
    Place(layout, shown, placing);
    return layout;
}

const PageLayout& PageScreen::Receive(std::span<const std::uint16_t, 1200> cells,
                                      const ReceptionFacts& facts) {
    ShownFacts own;
    own.last = facts;
    own.rows = facts.rows;
    own.parityFailed = facts.parityFailed;
    const PageLayout now = ScreenLayout(cells, own, characters);
    if (facts.erase) {
        shown = now;
        rows = facts.rows;
        return shown;
    }
    // The header, then each row as this reception brought it or as it was
    // shown; a lower half whose upper row is gone becomes blank.
    const PageLayout before = shown;
    shown.rows[0] = now.rows[0];
    for (int row = 1; row < displayRows;) {
        const auto index = static_cast<std::size_t>(row);
        if (facts.Brought(row)) {
            row = TakeRow(shown, now, row);
        } else if (before.covered[index]) {
            shown.rows[index] = {};
            shown.doubleHeight[index] = false;
            shown.covered[index] = false;
            ++row;
        } else {
            row = TakeRow(shown, before, row);
        }
    }
    rows |= facts.rows;
    return shown;
}

}  // namespace ttx::tool
