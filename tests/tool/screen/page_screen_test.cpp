// A page as the screen shows it after its receptions: which rows are on
// screen, a space for a byte that failed parity, the letters of the page's
// character set and of its X/26 packets, and what an erasing header clears.
#include "tools/teletext/screen/page_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "charsets/char_table.h"
#include "teletext/page_rendering.h"
#include "tests/tool/screen/reception_fixture.h"
#include "tools/encoder/byte_coding.h"
#include "tools/teletext/screen/enhancement_packets.h"

namespace ttx::tool {
namespace {

using Cells = std::array<std::uint16_t, 1200>;

constexpr std::uint16_t doubleHeight = 0x0D;
constexpr std::uint16_t red = markerColour + 1;  // the module's marker for a colour code

Cells Blank() {
    Cells cells;
    cells.fill(0x20);
    return cells;
}

// Writes cells at a row's first columns, text as the identity table renders it.
void Put(Cells& cells, int row, std::initializer_list<std::uint16_t> values) {
    std::size_t at = static_cast<std::size_t>(row) * 40;
    for (const std::uint16_t value : values) cells[at++] = value;
}
void Put(Cells& cells, int row, std::u16string_view text) {
    std::size_t at = static_cast<std::size_t>(row) * 40;
    for (const char16_t unit : text) cells[at++] = static_cast<std::uint16_t>(unit);
}

std::u32string Text(const PageLayout& layout, int row, std::size_t length = 40) {
    std::u32string text;
    for (std::size_t column = 0; column < length; ++column) {
        text += layout.rows[static_cast<std::size_t>(row)][column].character;
    }
    return text;
}

ShownFacts Shown(std::uint32_t rows) {
    ShownFacts shown;
    shown.last.page = 888;
    shown.rows = rows;
    shown.last.rows = rows;
    return shown;
}

// The module rendered with its identity table; the tool gives the letters.
CharacterChoice ToolLetters(std::optional<CharacterDesignation> designation = std::nullopt,
                            std::optional<CharacterDesignation> group = std::nullopt) {
    return {.moduleTable = CharTableFor(0),
            .moduleLetters = false,
            .designation = designation,
            .groupDefault = group};
}

const CharacterChoice moduleTable{.moduleTable = CharTableFor(0),
                                  .moduleLetters = true,
                                  .designation = std::nullopt,
                                  .groupDefault = std::nullopt};

TEST(ScreenLayoutTest, ShowsTheRowsOnScreenAndBlanksTheRest) {
    Cells cells = Blank();
    Put(cells, 0, u"        HEADER");
    Put(cells, 3, u"OLD ROW");
    Put(cells, 20, {doubleHeight, u'T', u'A', u'L', u'L'});
    Put(cells, 21, u"UNDER");
    Put(cells, 18, {doubleHeight, u'G', u'O', u'N', u'E'});
    Put(cells, 19, u"SHOWN");
    const PageLayout layout = ScreenLayout(cells, Shown(1U << 20 | 1U << 19), moduleTable);
    EXPECT_EQ(Text(layout, 0, 14), U"P888    HEADER");
    EXPECT_EQ(Text(layout, 3), std::u32string(40, U' '));
    // Row 18 is off screen: no double height, and row 19 shows itself.
    EXPECT_FALSE(layout.doubleHeight[18]);
    EXPECT_EQ(Text(layout, 19, 5), U"SHOWN");
    // Row 20 is double height and covers row 21, which it was not sent with.
    EXPECT_TRUE(layout.doubleHeight[20]);
    EXPECT_TRUE(layout.covered[21]);
    EXPECT_EQ(Text(layout, 21, 5), U" TALL");
    EXPECT_EQ(layout.rows[21][1].height, Height::lowerHalf);
}

TEST(ScreenLayoutTest, AByteThatFailedParityIsASpace) {
    Cells cells = Blank();
    Put(cells, 5, u"ABC");
    Put(cells, 6, {red, markerMosaic + 0x7F, markerMosaic + 0x7F});
    ShownFacts shown = Shown(1U << 5 | 1U << 6);
    shown.parityFailed[5] = 1U << 1;
    // The colour code's cell is acted on as the module did; the mosaic that
    // failed is a blank mosaic.
    shown.parityFailed[6] = 1U << 0 | 1U << 1;
    const PageLayout layout = ScreenLayout(cells, shown, moduleTable);
    EXPECT_EQ(Text(layout, 5, 3), U"A C");
    EXPECT_TRUE(layout.rows[6][1].mosaic);
    EXPECT_EQ(layout.rows[6][1].sixths, 0);
    EXPECT_EQ(layout.rows[6][1].foreground, Colour::red);
    EXPECT_EQ(layout.rows[6][2].sixths, 0x3F);
}

TEST(ScreenLayoutTest, ReadsTheIdentityCellsThroughThePagesSet) {
    Cells cells = Blank();
    // 0x7B and 0x7D, and 0x40 blasting through mosaic mode.
    Put(cells, 1, {u'{', u'}', red, markerMosaic + 0x40});
    struct Case {
        const char* name;
        CharacterChoice choice;
        std::uint8_t headerOption;
    };
    const Case cases[] = {
        {"the header's option: German", ToolLetters(), 1},
        {"the header's option: Swedish", ToolLetters(), 2},
        {"a language's designation over the header's", ToolLetters(1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownFacts shown = Shown(1U << 1);
        shown.last.nationalOption = c.headerOption;
        const CharacterDesignation designation = *DesignationFor(c.choice, shown.last);
        const PageLayout layout = ScreenLayout(cells, shown, c.choice);
        EXPECT_EQ(layout.rows[1][0].character, G0Character(designation, 0x7B));
        EXPECT_EQ(layout.rows[1][1].character, G0Character(designation, 0x7D));
        EXPECT_EQ(layout.rows[1][3].character, G0Character(designation, 0x40));
        EXPECT_NE(layout.rows[1][0].character, U'{');
    }
    // The module's own letters stand as they are.
    ShownFacts shown = Shown(1U << 1);
    shown.last.nationalOption = 1;
    EXPECT_FALSE(DesignationFor(moduleTable, shown.last).has_value());
    EXPECT_EQ(ScreenLayout(cells, shown, moduleTable).rows[1][0].character, U'{');
}

TEST(DesignationForTest, TakesTheChoiceOrElseThePagesOwn) {
    ReceptionFacts facts;
    facts.nationalOption = 5;
    facts.designation = 2 << 3;
    EXPECT_EQ(DesignationFor(ToolLetters(), facts), PageDesignation(5, 2 << 3, std::nullopt));
    EXPECT_EQ(DesignationFor(ToolLetters(3), facts), 3);
    facts.designation.reset();
    EXPECT_EQ(DesignationFor(ToolLetters(std::nullopt, 1 << 3), facts),
              PageDesignation(5, std::nullopt, 1 << 3));
}

// An X/26 packet: the active position at a row and column, then a letter
// with a diacritical mark (mode 0x10 + mark) or a G2 character (mode 0x0F).
PacketBytes Enhancement(std::initializer_list<std::uint32_t> triplets) {
    const encoder::TeletextPacket packet = test::TripletPacket(8, 26, 0, triplets);
    PacketBytes carried;
    for (std::size_t i = 0; i < carried.size(); ++i) {
        carried[i] = encoder::ReverseBits(packet[2 + i]);
    }
    return carried;
}

std::uint32_t RowAddress(int row) {
    return test::TripletBits(static_cast<unsigned>(row == 24 ? 40 : 40 + row), 0x04, 0);
}
std::uint32_t AtColumn(int column, unsigned mode, unsigned data) {
    return test::TripletBits(static_cast<unsigned>(column), mode, data);
}

TEST(ScreenLayoutTest, PlacesTheLettersOfX26OverThePagesOwn) {
    Cells cells = Blank();
    Put(cells, 2, u"a FAIRE");
    Put(cells, 3, {red, markerMosaic + 0x7F, u'X'});
    Put(cells, 4, u"OFF SCREEN");
    ShownFacts shown = Shown(1U << 2 | 1U << 3);
    shown.last.enhancements = {Enhancement({
        RowAddress(2), AtColumn(0, 0x11, 'a'),  // a grave accent over the a
        RowAddress(3), AtColumn(1, 0x11, 'a'),  // a mosaic keeps its place
        RowAddress(4), AtColumn(0, 0x11, 'o'),  // a row off screen stays blank
    })};
    const auto placed = PlacedCharacters(shown.last.enhancements, 0);
    ASSERT_EQ(placed.size(), 3u);
    const PageLayout layout = ScreenLayout(cells, shown, moduleTable);
    EXPECT_EQ(layout.rows[2][0].character, placed[0].shown.character);
    EXPECT_EQ(layout.rows[2][0].mark, placed[0].shown.mark);
    EXPECT_NE(layout.rows[2][0].character, U'a');
    EXPECT_TRUE(layout.rows[3][1].mosaic);
    EXPECT_EQ(layout.rows[4][0].character, U' ');
}

TEST(PageScreenTest, AnErasingHeaderClearsTheScreenAndAnotherKeepsIt) {
    PageScreen screen(moduleTable);
    const auto receive = [&](bool erase, std::uint32_t rows, const Cells& cells) {
        ReceptionFacts facts;
        facts.page = 888;
        facts.erase = erase;
        facts.rows = rows;
        return screen.Receive(cells, facts);
    };
    Cells cells = Blank();
    Put(cells, 20, u"FIRST");
    receive(true, 1U << 20, cells);
    // The store has since changed row 20 for another subpage: the screen
    // keeps it as it was shown.
    Put(cells, 20, u"OTHER");
    Put(cells, 22, u"SECOND");
    const PageLayout& kept = receive(false, 1U << 22, cells);
    EXPECT_EQ(Text(kept, 20, 5), U"FIRST");
    EXPECT_EQ(Text(kept, 22, 6), U"SECOND");
    EXPECT_EQ(screen.ShownRows(), 1U << 20 | 1U << 22);
    Put(cells, 18, u"THIRD");
    const PageLayout& erased = receive(true, 1U << 18, cells);
    EXPECT_EQ(Text(erased, 18, 5), U"THIRD");
    EXPECT_EQ(Text(erased, 20), std::u32string(40, U' '));
    EXPECT_EQ(Text(erased, 22), std::u32string(40, U' '));
    EXPECT_EQ(screen.ShownRows(), 1U << 18);
}

TEST(PageScreenTest, ADoubleHeightRowKeepsOrLosesTheRowBeneathIt) {
    PageScreen screen(moduleTable);
    const auto receive = [&](bool erase, std::uint32_t rows, const Cells& cells) {
        ReceptionFacts facts;
        facts.page = 888;
        facts.erase = erase;
        facts.rows = rows;
        return screen.Receive(cells, facts);
    };
    Cells cells = Blank();
    Put(cells, 20, {doubleHeight, u'B', u'I', u'G'});
    receive(true, 1U << 20, cells);
    // Row 21 comes under the kept double-height row 20: its lower half shows.
    Put(cells, 21, u"HIDDEN");
    const PageLayout& covered = receive(false, 1U << 21, cells);
    EXPECT_TRUE(covered.covered[21]);
    EXPECT_EQ(Text(covered, 21, 4), U" BIG");
    // Row 20 comes again in normal height: the lower half beneath it goes.
    Put(cells, 20, u"SMALL");
    const PageLayout& uncovered = receive(false, 1U << 20, cells);
    EXPECT_FALSE(uncovered.doubleHeight[20]);
    EXPECT_FALSE(uncovered.covered[21]);
    EXPECT_EQ(Text(uncovered, 20, 5), U"SMALL");
    EXPECT_EQ(Text(uncovered, 21), std::u32string(40, U' '));
}

}  // namespace
}  // namespace ttx::tool
