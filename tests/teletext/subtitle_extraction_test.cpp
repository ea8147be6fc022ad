// Subtitle extraction: which rows make the lines, when text is sent, and the
// record the host receives.
#include "teletext/subtitle_extraction.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/teletext/decoder_fixture.h"

namespace ttx {
namespace {

using encoder::DisplayRowPacket;
using test::Header;
using test::StepPipeline;

using Rows = std::vector<std::pair<int, std::string>>;

// Lines count from 0 and lie one after another in the record, each with its closing 0. There is no
// range check: line must be below subtitleLines.
std::u16string Line(const SubtitleText& record, int line) {
    const std::uint16_t* units = record.text + line * subtitleLineUnits;
    return std::u16string(units, units + subtitleLineUnits);
}

// A line as extraction makes it: 40 converted units, padded with spaces
// as the row was, and the closing 0.
std::u16string Expected(const std::string& text) {
    std::u16string line(text.begin(), text.end());
    // Padding comes before the closing 0: "A" becomes A, 39 spaces and 0, which makes 41 units.
    line.resize(40, u' ');
    line.push_back(0);
    return line;
}

// A line that no row filled is zeros throughout, unlike a row of spaces, which would give 40
// spaces and a 0.
const std::u16string emptyLine(41, 0);

// One reception of page 888 with the given rows, completed by the next
// header of magazine 8 in a record with this PTS.
void Receive(StepPipeline& pipeline, const Rows& rows, std::uint64_t pts = 900) {
    // The header takes the page in hex, while StepPipeline is given decimal 888. The rows travel
    // without a PTS, so the time a test sees in the sent record is that of the completing header.
    // With no rows, this is a reception of a header alone.
    std::vector<encoder::TeletextPacket> packets = {Header(0x888)};
    for (const auto& [row, text] : rows) packets.push_back(DisplayRowPacket(8, row, text));
    pipeline.FeedPackets(packets, std::nullopt, encoder::subtitleData);
    pipeline.Complete(8, pts);
}

TEST(SubtitleExtractionTest, TakesTheFirstThreeCountedRowsFromFiveToTwentyFour) {
    struct Case {
        Rows rows;
        std::vector<std::string> lines;
    };
    // The second case has four usable rows, and D on row 23 is dropped because A, B and C fill the
    // lines. The third tests both limits: rows 4 and 25 are ignored, 5 and 24 are taken.
    const Case cases[] = {
        {{{2, "TOO HIGH"}, {20, "FIRST"}, {22, "SECOND"}}, {"FIRST", "SECOND"}},
        {{{18, "A"}, {20, "B"}, {22, "C"}, {23, "D"}}, {"A", "B", "C"}},
        {{{4, "NO"}, {5, "FIVE"}, {24, "LAST"}, {25, "NO"}}, {"FIVE", "LAST"}},
        {{{21, "ALONE"}}, {"ALONE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        StepPipeline pipeline(888, "eng");
        Receive(pipeline, c.rows);
        ASSERT_EQ(pipeline.subtitles.size(), 1u);
        for (int line = 0; line < subtitleLines; ++line) {
            const std::size_t index = static_cast<std::size_t>(line);
            // Lines beyond those the case lists must be empty, so a row taken by mistake fails
            // here too.
            EXPECT_EQ(Line(pipeline.subtitles[0], line),
                      index < c.lines.size() ? Expected(c.lines[index]) : emptyLine);
        }
    }
}

// The comparison is with the last text sent, not with all earlier ones: A at 6000 goes out again
// because B came between. The empty reception at 3000 does not reset it, so A at 4000 is not sent.
TEST(SubtitleExtractionTest, SendsTextOnlyWhenItChanged) {
    StepPipeline pipeline(888, "eng");
    Receive(pipeline, {{22, "A"}}, 1000);
    Receive(pipeline, {{22, "A"}}, 2000);  // same text, new time: nothing
    Receive(pipeline, {}, 3000);           // an empty reception leaves the last text
    Receive(pipeline, {{22, "A"}}, 4000);
    Receive(pipeline, {{22, "B"}}, 5000);
    Receive(pipeline, {{22, "A"}}, 6000);

    const auto& sent = pipeline.subtitles;
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Line(sent[0], 0), Expected("A"));
    EXPECT_EQ(Line(sent[1], 0), Expected("B"));
    EXPECT_EQ(Line(sent[2], 0), Expected("A"));
    EXPECT_EQ(sent[0].pts, 1000);
    EXPECT_EQ(sent[1].pts, 5000);
    EXPECT_EQ(sent[2].pts, 6000);
}

// A completed page whose only received row holds one character.
MagazineBuffer PageWithRow(int row, std::uint8_t character) {
    // Zeroing the whole buffer marks every other row as not received and leaves the rest of this
    // row 0. The character goes in as already decoded, without parity.
    MagazineBuffer page = {};
    page.rowPresent[row] = 1;
    page.record.rows[row][0] = character;
    return page;
}

TEST(SubtitleExtractionTest, RecordCarriesSizeTimeAndDeviceId) {
    SubtitleExtractor extractor;
    ASSERT_TRUE(extractor.Extract(PageWithRow(23, 'H'), *CharTableFor(0)));
    const SubtitleText& record = extractor.Commit(123456, 0x00ABCDEF);
    EXPECT_EQ(record.size, 272u);
    EXPECT_EQ(record.pts, 123456);
    EXPECT_EQ(record.hostDeviceId, 0x00ABCDEFu);
    // Row 23 lands on the first line: lines fill in the order of the rows that count, not by row
    // number.
    EXPECT_EQ(record.text[0], u'H');
    EXPECT_EQ(record.reserved4, 0u);
    EXPECT_EQ(record.reserved262, 0u);
    EXPECT_EQ(record.reserved268, 0u);
}

// Extract alone does not make a text the last one sent; only Commit does. Hence two successes in a
// row, then a refusal after the commit.
TEST(SubtitleExtractionTest, ATextNotCommittedIsNewTheNextTime) {
    const MagazineBuffer page = PageWithRow(20, 'T');
    SubtitleExtractor extractor;
    EXPECT_TRUE(extractor.Extract(page, *CharTableFor(0)));
    EXPECT_TRUE(extractor.Extract(page, *CharTableFor(0)));
    extractor.Commit(1, 1);
    EXPECT_FALSE(extractor.Extract(page, *CharTableFor(0)));
    // As after a channel change: the same text is new again.
    extractor.Clear();
    EXPECT_TRUE(extractor.Extract(page, *CharTableFor(0)));
}

TEST(SubtitleExtractionTest, RowsOfAnEarlierReceptionAreNotPartOfTheNext) {
    StepPipeline pipeline(888, "eng");
    Receive(pipeline, {{20, "EARLIER"}, {22, "BOTH"}});
    Receive(pipeline, {{22, "LATER"}});
    ASSERT_EQ(pipeline.subtitles.size(), 2u);
    EXPECT_EQ(Line(pipeline.subtitles[1], 0), Expected("LATER"));
    EXPECT_EQ(Line(pipeline.subtitles[1], 1), emptyLine);
}

TEST(SubtitleExtractionTest, RowsStartingWithZeroDoNotCount) {
    StepPipeline pipeline(888, "eng");
    // The explicit length 5 is needed: built from the literal alone, the string would end at its
    // leading zero and be empty.
    Receive(pipeline, {{20, std::string("\0REST", 5)}});
    EXPECT_TRUE(pipeline.subtitles.empty());
}

TEST(SubtitleExtractionTest, ConvertsThroughTheChannelLanguagesTable) {
    struct Case {
        const char* language;
        std::uint16_t first;  // what the start-box code 0x0D gives
        std::uint16_t at;     // what 0x7B gives
    };
    // The code 0x7B becomes ä through the German table, while the unknown language "xyz" leaves
    // both codes as they were sent.
    const Case cases[] = {{"ger", 0x0020, 0x00E4}, {"xyz", 0x000D, 0x007B}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        StepPipeline pipeline(888, c.language);
        Receive(pipeline, {{22, "\x0DHi{"}});
        ASSERT_EQ(pipeline.subtitles.size(), 1u);
        const SubtitleText& sent = pipeline.subtitles[0];
        EXPECT_EQ(sent.text[0], c.first);
        EXPECT_EQ(sent.text[1], u'H');
        EXPECT_EQ(sent.text[2], u'i');
        EXPECT_EQ(sent.text[3], c.at);
        EXPECT_EQ(sent.text[40], 0);
    }
}

}  // namespace
}  // namespace ttx
