// The packet decoder: which records and data units are used, how rows are
// filed per magazine, when a page is complete, and the PTS.
#include <gtest/gtest.h>

#include "tests/teletext/parser_harness.h"
#include "tools/encoder/byte_coding.h"

namespace ttx {
namespace {

using encoder::DataUnit;
using encoder::DisplayRowPacket;
using encoder::EncodeDataUnit;
using encoder::EncodePes;
using encoder::TeletextPacket;
using test::Cells;
using test::Header;
using test::ParserHarness;

constexpr std::size_t Cell(std::size_t row, std::size_t column) { return row * 40 + column; }

std::uint16_t FirstCellOfRow(const Cells& cells, std::size_t row) { return cells[Cell(row, 0)]; }

class PacketDecoderTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.SetChannel(0); }
    ParserHarness harness;
};

TEST_F(PacketDecoderTest, CountsWholeDataUnitsFromTheRecordLength) {
    // With a PES header of 36 bytes the units start at byte 46.
    struct Case {
        std::size_t length;
        int units;
    };
    const Case cases[] = {{91, 0}, {92, 1}, {137, 1}, {138, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ParserHarness local;
        local.SetChannel(0);
        local.FeedPackets({Header(0x100)});
        const std::vector<DataUnit> units = {EncodeDataUnit(DisplayRowPacket(1, 1, "A")),
                                             EncodeDataUnit(DisplayRowPacket(1, 2, "B"))};
        std::vector<std::uint8_t> record = EncodePes({}, units);
        record.resize(c.length, 0xFF);
        local.Feed(record);
        local.Complete(1);
        const auto cells = local.Render(100, 0);
        ASSERT_TRUE(cells);
        EXPECT_EQ(FirstCellOfRow(*cells, 1), c.units >= 1 ? 'A' : 0x20);
        EXPECT_EQ(FirstCellOfRow(*cells, 2), c.units >= 2 ? 'B' : 0x20);
    }
}

TEST_F(PacketDecoderTest, UsesTeletextUnitsOnlyAndKeepsTheirSpacing) {
    struct Case {
        std::uint8_t id;
        std::uint8_t length;
        bool used;
    };
    const Case cases[] = {
        {0x02, 0x2C, true},  {0x03, 0x2C, true},  {0xFF, 0x2C, false},
        {0x00, 0x2C, false}, {0xC0, 0x2C, false}, {0x02, 0x2B, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.id) << " " << int(c.length));
        ParserHarness local;
        local.SetChannel(0);
        // The tested unit carries row 1; the next unit, 46 bytes on, row 2.
        // An odd framing code and data_identifier change nothing.
        const std::vector<DataUnit> units = {
            EncodeDataUnit(Header(0x100)),
            EncodeDataUnit(DisplayRowPacket(1, 1, "X"),
                           {.dataUnitId = c.id, .dataUnitLength = c.length, .framingCode = 0x27}),
            EncodeDataUnit(DisplayRowPacket(1, 2, "Y"))};
        local.Feed(EncodePes({.dataIdentifier = 0x99}, units));
        local.Complete(1);
        const auto cells = local.Render(100, 0);
        ASSERT_TRUE(cells);
        EXPECT_EQ(FirstCellOfRow(*cells, 1), c.used ? 'X' : 0x20);
        EXPECT_EQ(FirstCellOfRow(*cells, 2), 'Y');
    }
}

TEST_F(PacketDecoderTest, IgnoresOtherStreamsAndRecordsTooShortForTheirFields) {
    std::vector<std::uint8_t> record = EncodePes(
        {.streamId = 0xBE, .pts = 1234}, std::vector<DataUnit>{EncodeDataUnit(Header(0x100))});
    harness.SetChannel(888);
    harness.Feed(record);
    record[3] = 0xE0;
    harness.Feed(record);
    harness.Complete(1);
    EXPECT_FALSE(harness.Render(100, 0));
    EXPECT_EQ(harness.parser.LastPts(), 0);

    // A PTS flagged in a record that ends before it is not read.
    const std::vector<std::uint8_t> withPts = EncodePes({.pts = 5555}, {});
    for (std::size_t length = 0; length < 14; ++length) {
        std::vector<std::uint8_t> cut(withPts.begin(),
                                      withPts.begin() + static_cast<std::ptrdiff_t>(length));
        cut.shrink_to_fit();
        harness.Feed(cut);
    }
    EXPECT_EQ(harness.parser.LastPts(), 0);
}

TEST_F(PacketDecoderTest, KeepsThePtsOnlyForAChannelWithASubtitlePage) {
    struct Step {
        std::int32_t subtitlePage;
        std::optional<std::uint64_t> pts;
        std::int64_t lastPts;
    };
    const Step steps[] = {
        {0, 1000, 0},   // no subtitle page: the PTS is not read
        {-1, 1000, 0},  // after a clear: neither
        {888, 1000, 1000},
        {888, 0, 1000},  // a PTS of 0 leaves the last one
        {888, std::nullopt, 1000},
        {888, (1ull << 33) - 1, (1ll << 33) - 1},
        {0, 7, (1ll << 33) - 1},  // kept across a channel change
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.subtitlePage);
        harness.SetChannel(step.subtitlePage);
        if (step.subtitlePage == -1) harness.parser.ClearChannel();
        harness.FeedPackets({DisplayRowPacket(1, 1, "A")}, step.pts);
        EXPECT_EQ(harness.parser.LastPts(), step.lastPts);
    }
}

TEST_F(PacketDecoderTest, MagazineEightIsSentAsZero) {
    harness.FeedPackets({Header(0x888, 0x0001), DisplayRowPacket(8, 1, "EIGHT")});
    harness.Complete(8);
    EXPECT_TRUE(harness.Render(888, 1));
    const auto notifications = harness.Notifications();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].code, 88801u);
}

TEST_F(PacketDecoderTest, OnlyTheNextHeaderOfTheSameMagazineCompletesAPage) {
    encoder::ControlBits erase;
    erase.erasePage = true;
    erase.magazineSerial = true;
    encoder::PageHeader other{.magazine = 3, .pageTens = 0, .pageUnits = 0, .control = erase};
    harness.FeedPackets(
        {Header(0x100), DisplayRowPacket(1, 1, "ONE"), encoder::HeaderPacket(other)});
    EXPECT_TRUE(harness.Notifications().empty());
    EXPECT_FALSE(harness.Render(100, 0));

    harness.FeedPackets({Header(0x101)});
    const auto notifications = harness.Notifications();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].code, 10000u);
    // The same page twice in a row: the first reception is completed first.
    harness.FeedPackets({Header(0x101)});
    EXPECT_EQ(harness.Notifications().size(), 2u);
}

TEST_F(PacketDecoderTest, HeaderWithADigitAboveNineOpensNoPageButKeepsLaterRows) {
    harness.FeedPackets({Header(0x100), DisplayRowPacket(1, 1, "OLD")});
    harness.FeedPackets({Header(0x1A0), DisplayRowPacket(1, 3, "KEPT")});
    EXPECT_EQ(harness.Notifications().size(), 1u);  // page 100 was completed
    // The rows that came while no page was open join the next page.
    harness.FeedPackets({Header(0x101), DisplayRowPacket(1, 4, "NEW")});
    harness.Complete(1);
    const auto cells = harness.Render(101, 0);
    ASSERT_TRUE(cells);
    EXPECT_EQ(FirstCellOfRow(*cells, 1), 0x20);
    EXPECT_EQ(FirstCellOfRow(*cells, 3), 'K');
    EXPECT_EQ(FirstCellOfRow(*cells, 4), 'N');
    EXPECT_FALSE(harness.Render(0x1A0, 0));
}

TEST_F(PacketDecoderTest, RowsBeforeTheFirstHeaderBelongToThatPage) {
    harness.FeedPackets({DisplayRowPacket(2, 5, "EARLY"), DisplayRowPacket(2, 6, "LOST")});
    harness.FeedPackets({Header(0x200), DisplayRowPacket(2, 6, "AGAIN")});
    harness.Complete(2);
    const auto cells = harness.Render(200, 0);
    ASSERT_TRUE(cells);
    EXPECT_EQ(FirstCellOfRow(*cells, 5), 'E');
    EXPECT_EQ(FirstCellOfRow(*cells, 6), 'A');
}

TEST_F(PacketDecoderTest, FormsSubpageNumbersFromTheLowSubcodeBits) {
    struct Case {
        std::uint16_t subcode;
        std::int32_t subpage;
    };
    const Case cases[] = {
        {0x0000, 0},  {0x0001, 1},  {0x0009, 9},
        {0x000F, 15}, {0x0093, 13},  // S1 3, S2 9: C4 is the fourth S2 bit and is not used
        {0x0070, 70}, {0x3F7F, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subcode);
        harness.FeedPackets({Header(0x150, c.subcode)});
        harness.Complete(1);
        EXPECT_TRUE(harness.Render(150, c.subpage));
    }
}

TEST_F(PacketDecoderTest, StoresHeaderBytesUndecodedAndExtensionRowsDecoded) {
    const TeletextPacket header = Header(0x123, 0x0004);
    const std::uint8_t nibbles[40] = {1, 2, 3, 8, 9, 15};
    harness.FeedPackets({header, encoder::CodedPacket(1, 26, nibbles)});
    harness.Complete(1);
    const auto cells = harness.Render(123, 4);
    ASSERT_TRUE(cells);
    for (std::size_t column = 0; column < 8; ++column) {
        EXPECT_EQ((*cells)[Cell(0, column)], test::Stored(header[2 + column])) << column;
    }
    // Values 0 to 15 render as colour markers and control codes.
    const std::uint16_t row26[] = {0x11, 0x12, 0x13, 0x08, 0x09, 0x0F, 0x10};
    for (std::size_t column = 0; column < 7; ++column) {
        EXPECT_EQ((*cells)[Cell(26, column)], row26[column]) << column;
    }
}

TEST_F(PacketDecoderTest, IgnoresPacketsThirtyAndThirtyOne) {
    const std::uint8_t raw[40] = {'Z'};
    harness.FeedPackets(
        {Header(0x800), encoder::RawPacket(8, 30, raw), encoder::RawPacket(8, 31, raw)});
    harness.Complete(8);
    ASSERT_TRUE(harness.Render(800, 0));
    EXPECT_EQ(harness.Notifications().size(), 1u);
}

TEST_F(PacketDecoderTest, AnUncorrectableAddressIsFiledByWhatItDecodesTo) {
    // Two bit errors in the second address byte make packet 30 or 31.
    TeletextPacket damaged = DisplayRowPacket(1, 2, "BAD");
    damaged[1] ^= 0x03;
    harness.FeedPackets({Header(0x100), damaged});
    harness.Complete(1);
    const auto cells = harness.Render(100, 0);
    ASSERT_TRUE(cells);
    EXPECT_EQ(FirstCellOfRow(*cells, 2), 0x20);
}

}  // namespace
}  // namespace ttx
