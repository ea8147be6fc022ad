// The drawing rules of a rendered page: cell sequences as the module writes
// them, and how a Level 1 decoder shows them (ETS 300 706, 12.2, table 26).
#include "tools/teletext/screen/page_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "charsets/char_table.h"
#include "teletext/page_rendering.h"

namespace ttx::tool {
namespace {

using Cells = std::vector<std::uint16_t>;

// Cells as the module writes them.
constexpr std::uint16_t ColourCode(int colour) {
    // The value holds the colour alone, not whether the code set text or mosaics: red stands in
    // front of both below. The layout has to tell the mode from the cells that follow.
    return static_cast<std::uint16_t>(markerColour + colour);
}
constexpr std::uint16_t Mosaic(std::uint8_t byte) {
    return static_cast<std::uint16_t>(markerMosaic + byte);
}
constexpr std::uint16_t red = ColourCode(1), green = ColourCode(2), yellow = ColourCode(3),
                        blue = ColourCode(4), white = ColourCode(7);
// Control codes as plain values. In the cases below steady, normalSize, contiguous, separated,
// blackBackground, newBackground and hold act at their own cell, while flash, the box codes,
// doubleHeight and release act from the next one, as colours do.
constexpr std::uint16_t flash = 0x08, steady = 0x09, endBox = 0x0A, startBox = 0x0B,
                        normalSize = 0x0C, doubleHeight = 0x0D, contiguous = 0x19, separated = 0x1A,
                        blackBackground = 0x1C, newBackground = 0x1D, hold = 0x1E, release = 0x1F;
// 0x7F lights all six sixths; 0x21 has only bit 0 besides bit 5, which is no sixth, and so lights
// the top left alone.
constexpr std::uint16_t block = Mosaic(0x7F), topLeft = Mosaic(0x21), space = U' ';

// What a cell shows; sixths -1 is not a mosaic.
struct Shown {
    // The defaults describe a blank white-on-black cell in row 5, so a case names only what
    // differs. Fields left out are still compared, except row and column, which just pick the
    // cell.
    int row = 5;
    int column = 0;
    char32_t character = U' ';
    // 0 cannot serve for "not a mosaic", as it is a mosaic with no sixth lit, which the hold cases
    // tell apart from a space.
    int sixths = -1;
    Colour foreground = Colour::white;
    Colour background = Colour::black;
    bool separated = false;
    bool flash = false;
    Height height = Height::normal;
    bool boxed = false;
};

// A cell as it is drawn: a mosaic's sixths and separation, or a character.
std::string Describe(const Shown& shown) {
    // A mosaic's character and a character's separation are left out, so a cell that differs only
    // there still matches. A separated block gives "mosaic 63 separated", a letter A "char 65".
    std::string text = shown.sixths >= 0 ? "mosaic " + std::to_string(shown.sixths) +
                                               (shown.separated ? " separated" : "")
                                         : "char " + std::to_string(shown.character);
    text += " fg " + std::to_string(static_cast<int>(shown.foreground)) + " bg " +
            std::to_string(static_cast<int>(shown.background));
    if (shown.flash) text += " flash";
    if (shown.boxed) text += " boxed";
    return text + " height " + std::to_string(static_cast<int>(shown.height));
}

std::string Describe(const DisplayCell& cell) {
    return Describe(Shown{.character = cell.character,
                          .sixths = cell.mosaic ? cell.sixths : -1,
                          .foreground = cell.foreground,
                          .background = cell.background,
                          .separated = cell.separated,
                          .flash = cell.flash,
                          .height = cell.height,
                          .boxed = cell.boxed});
}

struct Case {
    const char* name;
    std::vector<std::pair<int, Cells>> rows;  // row number, its cells from column 0
    std::vector<Shown> shown;
};

PageLayout LayOut(const std::vector<std::pair<int, Cells>>& rows, const CharTable& table) {
    std::array<std::uint16_t, 1200> cells;
    cells.fill(space);
    for (const auto& [row, values] : rows) {
        for (std::size_t column = 0; column < values.size(); ++column) {
            // Row 22, column 2 is cell 882. Nothing checks the range: a sequence of more than 40
            // cells would run on into the next row.
            cells[static_cast<std::size_t>(row) * 40 + column] = values[column];
        }
    }
    return LayOutPage(cells, table, 100);
}

void Expect(const std::vector<Case>& cases, const CharTable& table) {
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const PageLayout layout = LayOut(test.rows, table);
        for (const Shown& shown : test.shown) {
            SCOPED_TRACE("row " + std::to_string(shown.row) + " column " +
                         std::to_string(shown.column));
            const DisplayCell& cell = layout.rows[static_cast<std::size_t>(shown.row)]
                                                 [static_cast<std::size_t>(shown.column)];
            EXPECT_EQ(Describe(cell), Describe(shown));
        }
    }
}

const CharTable& identity = *CharTableFor(0);
// Shown colours, for the expected side. The longer names red, green and so on are cells that go
// into the page.
constexpr Colour k = Colour::black, r = Colour::red, g = Colour::green, y = Colour::yellow,
                 b = Colour::blue, w = Colour::white;
constexpr Height upper = Height::upperHalf, lower = Height::lowerHalf;

// In {red, newBackground, 'A'} column 1 is red on red, since red is already the foreground when
// the new background takes it up. In {blue, newBackground, yellow, 'A'} the background keeps the
// blue it took and only the foreground changes, so the A is yellow on blue. Row 6 must start white
// on black, contiguous and steady, although row 5 ends with all of these changed.
TEST(LayoutTest, ColoursAndBackgrounds) {
    Expect(
        {
            {"a colour acts from the next cell on",
             {{5, {red, 'A'}}},
             {{.column = 0, .foreground = w}, {.column = 1, .character = 'A', .foreground = r}}},
            {"new background acts at its own cell, in the foreground colour",
             {{5, {red, newBackground, 'A'}}},
             {{.column = 0, .foreground = w, .background = k},
              {.column = 1, .foreground = r, .background = r},
              {.column = 2, .character = 'A', .foreground = r, .background = r}}},
            {"a colour change before new background sets the background after it",
             {{5, {blue, newBackground, yellow, 'A'}}},
             {{.column = 2, .foreground = b, .background = b},
              {.column = 3, .character = 'A', .foreground = y, .background = b}}},
            {"black background acts at its own cell",
             {{5, {blue, newBackground, 'A', blackBackground, 'B'}}},
             {{.column = 2, .character = 'A', .foreground = b, .background = b},
              {.column = 3, .foreground = b, .background = k},
              {.column = 4, .character = 'B', .foreground = b, .background = k}}},
            {"nothing carries over to the next row",
             {{5, {red, newBackground, separated, flash}}, {6, {topLeft, 'A'}}},
             {{.row = 6, .column = 0, .sixths = 1}, {.row = 6, .column = 1, .character = 'A'}}},
            {"flash acts from the next cell on, steady at its own cell",
             {{5, {flash, 'A', steady, 'B'}}},
             {{.column = 0},
              {.column = 1, .character = 'A', .flash = true},
              {.column = 2},
              {.column = 3, .character = 'B'}}},
        },
        identity);
}

// Bits 0 to 4 keep their places and bit 6 moves to bit 5: 0x60 gives 0b100000, and 0x7F gives 0x1F
// plus 0x20, which is 63. Bit 5 of the byte is not a sixth, so 0x20 gives 0. In 'A' (0x41) and '_'
// (0x5F) that bit is clear, and they show as characters despite the mosaic marker.
TEST(LayoutTest, Mosaics) {
    Expect(
        {
            {"mosaic sixths: bits 0 to 4, then bit 6 for the bottom right",
             {{5,
               {red, Mosaic(0x20), topLeft, Mosaic(0x22), Mosaic(0x24), Mosaic(0x28), Mosaic(0x30),
                Mosaic(0x60), block}}},
             {{.column = 1, .sixths = 0, .foreground = r},
              {.column = 2, .sixths = 0b000001, .foreground = r},
              {.column = 3, .sixths = 0b000010, .foreground = r},
              {.column = 4, .sixths = 0b000100, .foreground = r},
              {.column = 5, .sixths = 0b001000, .foreground = r},
              {.column = 6, .sixths = 0b010000, .foreground = r},
              {.column = 7, .sixths = 0b100000, .foreground = r},
              {.column = 8, .sixths = 0b111111, .foreground = r}}},
            {"separated and contiguous act at their own cells",
             {{5, {red, block, separated, block, contiguous, block}}},
             {{.column = 1, .sixths = 63, .foreground = r},
              {.column = 2, .foreground = r},
              {.column = 3, .sixths = 63, .foreground = r, .separated = true},
              {.column = 4, .foreground = r},
              {.column = 5, .sixths = 63, .foreground = r}}},
            {"capital letters show through mosaic mode as text",
             {{5, {green, Mosaic('A'), Mosaic('_'), block}}},
             {{.column = 1, .character = 'A', .foreground = g},
              {.column = 2, .character = '_', .foreground = g},
              {.column = 3, .sixths = 63, .foreground = g}}},
            {"the text character 0x7F is a block that fills its cell",
             {{5, {white, 0x7F}}},
             {{.column = 1, .sixths = 63}}},
        },
        identity);
}

// The first start code is not boxed but the second is, because the first has taken effect by then.
// An end code is still in the box and the cell after it is out. The B in row 21 is unboxed though
// row 20 never closed its box. Under a double-height row, the lower half takes the box state of
// the cell above it: column 3 is in, column 5 is out.
TEST(LayoutTest, StartAndEndBoxActFromTheNextCell) {
    Expect(
        {
            {"a pair of start codes, text, an end code",
             {{22, {startBox, startBox, 'A', endBox, 'B'}}},
             {{.row = 22, .column = 0},
              {.row = 22, .column = 1, .boxed = true},
              {.row = 22, .column = 2, .character = 'A', .boxed = true},
              {.row = 22, .column = 3, .boxed = true},
              {.row = 22, .column = 4, .character = 'B'}}},
            {"a box ends with its row",
             {{20, {startBox, 'A'}}, {21, {'B'}}},
             {{.row = 20, .column = 1, .character = 'A', .boxed = true},
              {.row = 21, .column = 0, .character = 'B'}}},
            {"the row under a double-height box is boxed where it is",
             {{20, {startBox, startBox, doubleHeight, 'A', endBox, endBox, 'B'}}},
             {{.row = 21, .column = 0},
              {.row = 21, .column = 3, .character = 'A', .height = lower, .boxed = true},
              {.row = 21, .column = 5, .height = lower},
              {.row = 21, .column = 6, .character = 'B', .height = lower}}},
        },
        identity);
}

TEST(LayoutTest, BlastThroughCapitalsComeFromThePageTable) {
    const CharTable& german = *CharTableFor(5);
    // If the table left 0x5B unchanged, the case could not tell a lookup in the page's table from
    // the bare byte, so the test stops here.
    ASSERT_NE(german[0x5B], 0x5B);
    Expect({{"a national capital in mosaic mode",
             {{5, {red, Mosaic(0x5B)}}},
             {{.column = 1, .character = german[0x5B], .foreground = r}}}},
           german);
}

// A control cell under hold shows the last mosaic in the colours in force at that cell: in {red,
// block, hold, green, topLeft} the green code still shows 63 in red, as green acts one cell later.
TEST(LayoutTest, HoldAndReleaseMosaics) {
    // A reset leaves an empty mosaic, sixths 0, in mosaic mode, but a code in text mode shows a
    // plain space. After white and 'A' the green code is therefore a space and the contiguous code
    // an empty mosaic. Double height resets from the next cell on, so its own cell still shows 63.
    // The held mosaic keeps the separation it was drawn with, and an 'A' between topLeft and hold
    // does not replace topLeft.
    Expect(
        {
            {"without hold, attribute cells are spaces",
             {{5, {red, block, green, topLeft}}},
             {{.column = 2, .foreground = r}, {.column = 3, .sixths = 1, .foreground = g}}},
            {"hold acts at its own cell and fills attribute cells with the last mosaic",
             {{5, {red, block, hold, green, topLeft}}},
             {{.column = 2, .sixths = 63, .foreground = r},
              {.column = 3, .sixths = 63, .foreground = r},
              {.column = 4, .sixths = 1, .foreground = g}}},
            {"release acts from the next cell on",
             {{5, {red, block, hold, release, green}}},
             {{.column = 3, .sixths = 63, .foreground = r}, {.column = 4, .foreground = r}}},
            {"a run of mosaic colour codes stays in mosaic mode under hold",
             {{5, {red, block, hold, green, yellow, blue, topLeft}}},
             {{.column = 3, .sixths = 63, .foreground = r},
              {.column = 4, .sixths = 63, .foreground = g},
              {.column = 5, .sixths = 63, .foreground = y},
              {.column = 6, .sixths = 1, .foreground = b}}},
            {"the held mosaic keeps its own separation",
             {{5, {red, separated, block, hold, contiguous, green}}},
             {{.column = 3, .sixths = 63, .foreground = r, .separated = true},
              {.column = 4, .sixths = 63, .foreground = r, .separated = true}}},
            {"capitals shown through are not held",
             {{5, {red, topLeft, Mosaic('A'), hold}}},
             {{.column = 3, .sixths = 1, .foreground = r}}},
            {"a change to text and back resets the held mosaic",
             {{5, {red, block, hold, white, 'A', green, contiguous, topLeft}}},
             {{.column = 3, .sixths = 63, .foreground = r},
              {.column = 4, .character = 'A'},
              {.column = 5},
              {.column = 6, .sixths = 0, .foreground = g}}},
            {"a space after a colour code is text: no held mosaic at the next code",
             {{5, {red, block, hold, green, space, yellow, topLeft}}},
             {{.column = 3, .sixths = 63, .foreground = r},
              {.column = 5, .foreground = g},
              {.column = 6, .sixths = 1, .foreground = y}}},
            {"setting the size it already has keeps the held mosaic",
             {{5, {red, block, hold, normalSize, green}}},
             {{.column = 3, .sixths = 63, .foreground = r},
              {.column = 4, .sixths = 63, .foreground = r}}},
            {"a change of size resets the held mosaic",
             {{5, {red, block, hold, doubleHeight, green}}},
             {{.column = 3, .sixths = 63, .foreground = r},
              {.column = 4, .sixths = 0, .foreground = r, .height = upper}}},
        },
        identity);
}

// A row with double height hides the whole row below: neither Z of row 6 shows, not even under the
// normal cell in column 0. Below a normal cell only the background goes on, so under 'B' there is
// a blue space, while under 'A' comes its lower half.
TEST(LayoutTest, DoubleHeight) {
    // Row 6's own double height does nothing once the row is covered, so row 7 shows its C. Row 23
    // stays normal and row 24 keeps its B. In the header the first eight cells give way to the
    // page number, which also removes the red among them; the later double height code has no
    // effect, so X is white and of normal height and row 1 shows its Y.
    Expect(
        {
            {"double height acts from the next cell on, over the row below",
             {{5, {doubleHeight, 'A'}}, {6, {'Z', 'Z'}}},
             {{.column = 0},
              {.column = 1, .character = 'A', .height = upper},
              {.row = 6, .column = 0},
              {.row = 6, .column = 1, .character = 'A', .height = lower}}},
            {"normal-height cells of the row leave their background below them",
             {{5, {blue, newBackground, white, doubleHeight, 'A', normalSize, 'B'}}},
             {{.column = 4, .character = 'A', .background = b, .height = upper},
              {.column = 5, .background = b},
              {.column = 6, .character = 'B', .background = b},
              {.row = 6, .column = 1, .background = b},
              {.row = 6, .column = 4, .character = 'A', .background = b, .height = lower},
              {.row = 6, .column = 6, .background = b}}},
            {"double-height mosaics have two halves",
             {{5, {red, doubleHeight, block}}},
             {{.column = 2, .sixths = 63, .foreground = r, .height = upper},
              {.row = 6, .column = 2, .sixths = 63, .foreground = r, .height = lower}}},
            {"the covered row's own double height is not drawn",
             {{5, {doubleHeight, 'A'}}, {6, {doubleHeight, 'B'}}, {7, {'C'}}},
             {{.row = 6, .column = 1, .character = 'A', .height = lower},
              {.row = 7, .column = 0, .character = 'C'}}},
            {"rows 23 and 24 keep normal height",
             {{23, {doubleHeight, 'A'}}, {24, {'B'}}},
             {{.row = 23, .column = 1, .character = 'A'}, {.row = 24, .character = 'B'}}},
            {"the header keeps normal height and shows the page number",
             {{0, {red, doubleHeight, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, doubleHeight, 'X'}},
              {1, {'Y'}}},
             {{.row = 0, .column = 0, .character = 'P'},
              {.row = 0, .column = 3, .character = '0'},
              {.row = 0, .column = 7},
              {.row = 0, .column = 9, .character = 'X'},
              {.row = 1, .column = 0, .character = 'Y'}}},
        },
        identity);
}

TEST(LayoutTest, RowFlagsFollowTheDoubleHeightRows) {
    // Row 4 is covered by row 3, so its code does not count and row 5 is free to start a pair of
    // its own, covering row 6. Row 22 is the last that can be double and covers 23, whose own code
    // then has no effect.
    std::vector<std::pair<int, Cells>> rows = {{3, {doubleHeight, 'A'}},
                                               {4, {doubleHeight, 'B'}},
                                               {5, {doubleHeight, 'C'}},
                                               {22, {doubleHeight, 'D'}},
                                               {23, {doubleHeight, 'E'}}};
    const PageLayout layout = LayOut(rows, identity);
    // Going through every row also checks that both flags stay false elsewhere, as in row 24 below
    // the E.
    for (int row = 0; row < displayRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const auto index = static_cast<std::size_t>(row);
        EXPECT_EQ(layout.doubleHeight[index], row == 3 || row == 5 || row == 22);
        EXPECT_EQ(layout.covered[index], row == 4 || row == 6 || row == 23);
    }
}

}  // namespace
}  // namespace ttx::tool
