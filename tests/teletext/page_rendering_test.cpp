// Page rendering: colour markers, attribute codes, mosaic cells and
// concealment, row by row.
#include "teletext/page_rendering.h"

#include <gtest/gtest.h>

#include <string>

#include "charsets/char_table.h"
#include "tests/teletext/parser_harness.h"

namespace ttx {
namespace {

using encoder::DisplayRowPacket;
using test::Header;
using test::ParserHarness;

class PageRenderingTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.SetChannel(0); }

    // Renders page 100 holding `bytes` at the start of row 1 and `next` at
    // the start of row 2.
    test::Cells RenderRows(const std::string& bytes, const std::string& next = "") {
        harness.FeedPackets(
            {Header(0x100), DisplayRowPacket(1, 1, bytes), DisplayRowPacket(1, 2, next)});
        harness.Complete(1);
        const auto cells = harness.Render(100, 0);
        EXPECT_TRUE(cells);
        return cells.value_or(test::Cells{});
    }

    ParserHarness harness;
};

TEST_F(PageRenderingTest, MarksAttributesMosaicsAndConcealment) {
    const CharTable& german = *CharTableFor(5);
    struct Case {
        std::string bytes;
        std::vector<std::uint16_t> cells;
    };
    const Case cases[] = {
        // Alphanumeric and mosaic colour codes give the same marker.
        {"\x01\x41\x11\x41", {0x11, 0x41, 0x11, 0xFE41}},
        {"\x12\x41\x01\x41", {0x12, 0xFE41, 0x11, 0x41}},
        // Concealment hides text and control codes; a colour code ends it.
        {"\x18\x41\x0D\x07\x41", {0x20, 0x20, 0x20, 0x17, 0x41}},
        {"\x18\x19\x1A\x12\x41", {0x20, 0x20, 0x20, 0x12, 0xFE41}},
        // Contiguous and separated mosaics switch to mosaic mode.
        {"\x1A\x41\x19\x7F", {0x1A, 0xFE41, 0x19, 0xFE7F}},
        // Other spacing attributes stay as their codes.
        {"\x08\x09\x0C\x0D\x1B\x1C\x1D\x1E\x1F",
         {0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F}},
        // Text goes through the page table.
        {"\x7B\x40", {german[0x7B], german[0x40]}},
    };
    harness.parser.SetPageCharset(&german);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cells));
        const auto cells = RenderRows(c.bytes);
        for (std::size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(cells[40 + i], c.cells[i]) << i;
    }
}

TEST_F(PageRenderingTest, NothingCarriesOverToTheNextRow) {
    const auto cells = RenderRows(std::string(39, ' ') + "\x10", "\x41");
    EXPECT_EQ(cells[40 + 39], 0x10);
    harness.parser.SetPageCharset(CharTableFor(0));
    const auto endsInMosaic = RenderRows(std::string(38, ' ') + "\x10\x41", "\x41\x18");
    EXPECT_EQ(endsInMosaic[40 + 39], 0xFE41);
    EXPECT_EQ(endsInMosaic[80], 0x41);
}

TEST_F(PageRenderingTest, HeaderControlBytesPassUnconverted) {
    // The units digit 0 is sent as the codeword 0x15, which column 0 keeps:
    // read as a mosaic colour code it would turn column 8 into a mosaic.
    encoder::PageHeader header{.magazine = 1, .pageTens = 0, .pageUnits = 0, .subcode = 0x0018};
    header.display = "HEAD";
    harness.FeedPackets({encoder::HeaderPacket(header)});
    harness.Complete(1);
    const auto cells = harness.Render(100, 18);
    ASSERT_TRUE(cells);
    const auto packet = encoder::HeaderPacket(header);
    for (std::size_t column = 0; column < 8; ++column) {
        EXPECT_EQ((*cells)[column], test::Stored(packet[2 + column])) << column;
    }
    EXPECT_EQ((*cells)[0], 0x15);
    EXPECT_EQ((*cells)[8], u'H');
}

TEST_F(PageRenderingTest, AMissingPageLeavesTheCellsAlone) {
    test::Cells cells;
    cells.fill(0x1234);
    EXPECT_FALSE(harness.parser.RenderPage(555, 0, cells.data()));
    for (const std::uint16_t cell : cells) ASSERT_EQ(cell, 0x1234);
}

}  // namespace
}  // namespace ttx
