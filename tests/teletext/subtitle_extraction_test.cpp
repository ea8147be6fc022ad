// Subtitle extraction: which rows make the lines, when text is sent, and the
// record the host receives.
#include <gtest/gtest.h>

#include <string>

#include "tests/teletext/parser_harness.h"

namespace ttx {
namespace {

using encoder::DisplayRowPacket;
using test::Header;
using test::ParserHarness;

std::u16string Line(const SubtitleText& record, int line) {
    const std::uint16_t* units = record.text + line * subtitleLineUnits;
    return std::u16string(units, units + subtitleLineUnits);
}

// A line as EmitSubtitle makes it: 40 converted units, padded with spaces
// as the row was, and the closing 0.
std::u16string Expected(const std::string& text) {
    std::u16string line(text.begin(), text.end());
    line.resize(40, u' ');
    line.push_back(0);
    return line;
}

const std::u16string emptyLine(41, 0);

class SubtitleExtractionTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.SetChannel(888, "eng"); }

    // One reception of page 888 with the given rows, completed by the next
    // header of magazine 8 in a record with this PTS.
    void Receive(const std::vector<std::pair<int, std::string>>& rows, std::uint64_t pts = 900) {
        std::vector<encoder::TeletextPacket> packets = {Header(0x888)};
        for (const auto& [row, text] : rows) packets.push_back(DisplayRowPacket(8, row, text));
        harness.FeedPackets(packets, std::nullopt, encoder::subtitleData);
        harness.Complete(8, pts);
    }

    ParserHarness harness;
};

TEST_F(SubtitleExtractionTest, TakesTheFirstThreeCountedRowsFromFiveToTwentyFour) {
    struct Case {
        std::vector<std::pair<int, std::string>> rows;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{{2, "TOO HIGH"}, {20, "FIRST"}, {22, "SECOND"}}, {"FIRST", "SECOND"}},
        {{{18, "A"}, {20, "B"}, {22, "C"}, {23, "D"}}, {"A", "B", "C"}},
        {{{4, "NO"}, {5, "FIVE"}, {24, "LAST"}, {25, "NO"}}, {"FIVE", "LAST"}},
        {{{21, "ALONE"}}, {"ALONE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        ParserHarness local;
        local.SetChannel(888);
        std::vector<encoder::TeletextPacket> packets = {Header(0x888)};
        for (const auto& [row, text] : c.rows) packets.push_back(DisplayRowPacket(8, row, text));
        local.FeedPackets(packets);
        local.Complete(8);
        const auto sent = local.Subtitles();
        ASSERT_EQ(sent.size(), 1u);
        for (int line = 0; line < subtitleLines; ++line) {
            const std::size_t index = static_cast<std::size_t>(line);
            EXPECT_EQ(Line(sent[0], line),
                      index < c.lines.size() ? Expected(c.lines[index]) : emptyLine);
        }
    }
}

TEST_F(SubtitleExtractionTest, SendsTextOnlyWhenItChanged) {
    Receive({{22, "A"}}, 1000);
    Receive({{22, "A"}}, 2000);  // same text, new time: nothing
    Receive({}, 3000);           // an empty reception leaves the last text
    Receive({{22, "A"}}, 4000);
    Receive({{22, "B"}}, 5000);
    Receive({{22, "A"}}, 6000);

    const auto sent = harness.Subtitles();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Line(sent[0], 0), Expected("A"));
    EXPECT_EQ(Line(sent[1], 0), Expected("B"));
    EXPECT_EQ(Line(sent[2], 0), Expected("A"));
    EXPECT_EQ(sent[0].pts, 1000);
    EXPECT_EQ(sent[1].pts, 5000);
    EXPECT_EQ(sent[2].pts, 6000);
}

TEST_F(SubtitleExtractionTest, RecordCarriesSizeTimeAndDeviceId) {
    Receive({{23, "HELLO"}}, 123456);
    const auto sent = harness.Subtitles();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size, 272u);
    EXPECT_EQ(sent[0].pts, 123456);
    EXPECT_EQ(sent[0].hostDeviceId, 0x00ABCDEFu);
    EXPECT_EQ(sent[0].reserved4, 0u);
    EXPECT_EQ(sent[0].reserved262, 0u);
    EXPECT_EQ(sent[0].reserved268, 0u);
}

TEST_F(SubtitleExtractionTest, RowsOfAnEarlierReceptionAreNotPartOfTheNext) {
    Receive({{20, "EARLIER"}, {22, "BOTH"}});
    Receive({{22, "LATER"}});
    const auto sent = harness.Subtitles();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Line(sent[1], 0), Expected("LATER"));
    EXPECT_EQ(Line(sent[1], 1), emptyLine);
}

TEST_F(SubtitleExtractionTest, RowsStartingWithZeroDoNotCount) {
    Receive({{20, std::string("\0REST", 5)}});
    EXPECT_TRUE(harness.Subtitles().empty());
}

TEST_F(SubtitleExtractionTest, ConvertsThroughTheChannelLanguagesTable) {
    struct Case {
        const char* language;
        std::uint16_t first;  // what the start-box code 0x0D gives
        std::uint16_t at;     // what 0x7B gives
    };
    const Case cases[] = {{"ger", 0x0020, 0x00E4}, {"xyz", 0x000D, 0x007B}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ParserHarness local;
        local.SetChannel(888, c.language);
        local.FeedPackets({Header(0x888), DisplayRowPacket(8, 22, "\x0DHi{")});
        local.Complete(8);
        const auto sent = local.Subtitles();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].text[0], c.first);
        EXPECT_EQ(sent[0].text[1], u'H');
        EXPECT_EQ(sent[0].text[2], u'i');
        EXPECT_EQ(sent[0].text[3], c.at);
        EXPECT_EQ(sent[0].text[40], 0);
    }
}

TEST_F(SubtitleExtractionTest, AChannelChangeSendsTheSameTextAgain) {
    Receive({{22, "SAME"}});
    harness.SetChannel(888, "eng");
    Receive({{22, "SAME"}});
    EXPECT_EQ(harness.Subtitles().size(), 2u);
}

TEST_F(SubtitleExtractionTest, NoSubtitlePageNoText) {
    for (const std::int32_t page : {0, -1}) {
        SCOPED_TRACE(page);
        ParserHarness local;
        local.SetChannel(page);
        if (page == -1) local.parser.ClearChannel();
        local.FeedPackets({Header(0x888), DisplayRowPacket(8, 22, "TEXT")});
        local.Complete(8);
        EXPECT_TRUE(local.Subtitles().empty());
        EXPECT_TRUE(local.Render(888, 0));
    }
}

TEST_F(SubtitleExtractionTest, TextIsSentAlsoWithoutANotificationWindow) {
    ParserHarness quiet(false);
    quiet.SetChannel(888);
    quiet.FeedPackets({Header(0x888), DisplayRowPacket(8, 22, "QUIET")});
    quiet.Complete(8);
    EXPECT_EQ(quiet.Subtitles().size(), 1u);
    EXPECT_FALSE(quiet.Render(888, 0));
}

}  // namespace
}  // namespace ttx
