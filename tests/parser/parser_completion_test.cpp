// What the parser does with each page that its decoder completes: the
// subtitle page's text goes to the host window, and while a notification
// window is set the page is stored, notified, and rendered on request.
#include <gtest/gtest.h>

#include <string>

#include "platform/module.h"
#include "tests/parser/parser_harness.h"

namespace ttx {
namespace {

using encoder::DisplayRowPacket;
using test::Header;
using test::ParserHarness;

// Sends page (hex form) with one row and completes it.
void Send(ParserHarness& harness, std::uint16_t page, std::uint16_t subcode = 0) {
    // The page's top hex digit is its magazine, so 0x899 gives 8. The row and the closing header
    // must use the same magazine as the page's header.
    const int magazine = page >> 8;
    harness.FeedPackets({Header(page, subcode), DisplayRowPacket(magazine, 1, "ROW")});
    harness.Complete(magazine);
}

// The code is page * 100 + subpage: page 800 with subcode 1 gives 80001, and page 809 gives 80901.
// The count is the number of pages stored once the page is in.
TEST(ParserCompletionTest, NotificationsNamePageAndSubpageAndCountTheStore) {
    ParserHarness harness;
    harness.SetChannel(0);
    for (std::uint16_t units = 0; units < 10; ++units) Send(harness, 0x800 | units, 1);
    Send(harness, 0x800, 1);  // again: replaced in place
    const auto notifications = harness.Notifications();
    // Ten pages and one repeat: the repeat is notified too, but its count stays at 10.
    ASSERT_EQ(notifications.size(), 11u);
    EXPECT_EQ(notifications[0].code, 80001u);
    EXPECT_EQ(notifications[0].count, 1);
    EXPECT_EQ(notifications[9].code, 80901u);
    EXPECT_EQ(notifications[9].count, 10);
    EXPECT_EQ(notifications[10].code, 80001u);
    EXPECT_EQ(notifications[10].count, 10);
}

TEST(ParserCompletionTest, APageThatCannotBeStoredIsNotifiedAllTheSame) {
    ParserHarness harness;
    harness.SetChannel(0);
    for (int n = 0; n < 300; ++n) {
        // Spreads n over magazine, tens and units so that all 300 pages differ: n = 0 gives 0x100
        // and n = 299 gives 0x473. The units digit stays at 3 or below, so 0x899 is not among them
        // and needs a new entry.
        Send(harness, static_cast<std::uint16_t>((1 + n % 8) << 8 | (n / 8 % 10) << 4 | n / 80));
    }
    // Only the growth to 600 entries is refused.
    platform::SetAllocationFailureHook(
        [](std::size_t bytes) { return bytes > 300 * sizeof(PageRecord); });
    Send(harness, 0x899);
    // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
    // the hook set for later tests.
    platform::SetAllocationFailureHook(nullptr);

    EXPECT_FALSE(harness.Render(899, 0));
    const auto notifications = harness.Notifications();
    ASSERT_EQ(notifications.size(), 301u);
    // Page 899 with subpage 0 gives 89900, and the count stays at 300 because the page was not
    // added.
    EXPECT_EQ(notifications.back().code, 89900u);
    EXPECT_EQ(notifications.back().count, 300);
}

TEST(ParserCompletionTest, RendersByTheLowSixteenBitsAndLeavesMissingPagesAlone) {
    ParserHarness harness;
    harness.SetChannel(0);
    Send(harness, 0x100, 2);
    // Both numbers have bits above the low sixteen: 65636 is cut to page 100 and 0x70002 to
    // subpage 2.
    const auto cells = harness.Render(100 + 0x10000, 2 + 0x70000);
    ASSERT_TRUE(cells);
    // Rows are 40 cells wide, so cell 40 is the first of row 1, where "ROW" starts.
    EXPECT_EQ((*cells)[40], u'R');

    test::Cells untouched;
    untouched.fill(0x1234);
    // Page 100 is stored with subpage 2 only. Asking for subpage 0 finds nothing, and no cell may
    // be written.
    EXPECT_FALSE(harness.parser.RenderPage(100, 0, untouched.data()));
    for (const std::uint16_t cell : untouched) ASSERT_EQ(cell, 0x1234);
}

TEST(ParserCompletionTest, WithoutANotificationWindowTextIsSentButNothingStored) {
    ParserHarness quiet(false);
    quiet.SetChannel(888);
    quiet.FeedPackets({Header(0x888), DisplayRowPacket(8, 22, "QUIET")});
    quiet.Complete(8);
    EXPECT_EQ(quiet.Subtitles().size(), 1u);
    EXPECT_FALSE(quiet.Render(888, 0));
    EXPECT_TRUE(quiet.Notifications().empty());
    // A capacity of 0 shows that the store never took any memory, which is more than being empty.
    EXPECT_EQ(quiet.parser.PageCapacity(), 0);
}

// The harness has already set a notification window, so the missing channel is what keeps the page
// out.
TEST(ParserCompletionTest, NothingIsDecodedBeforeTheFirstChannel) {
    ParserHarness fresh;
    // Until the first channel the parser is resetting.
    Send(fresh, 0x100);
    EXPECT_FALSE(fresh.Render(100, 0));
    EXPECT_TRUE(fresh.Notifications().empty());
}

TEST(ParserCompletionTest, TheSubtitleRecordCarriesTheHostsDeviceIdAndTheRecordsPts) {
    ParserHarness harness;
    harness.SetChannel(888);
    // The page's own packets carry no PTS. The one expected below arrives with the record that
    // completes the page.
    harness.FeedPackets({Header(0x888), DisplayRowPacket(8, 23, "HELLO")}, std::nullopt,
                        encoder::subtitleData);
    harness.Complete(8, 123456);
    const auto sent = harness.Subtitles();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size, 272u);
    EXPECT_EQ(sent[0].pts, 123456);
    // The harness constructor puts this id into the module values.
    EXPECT_EQ(sent[0].hostDeviceId, 0x00ABCDEFu);
    EXPECT_EQ(sent[0].text[0], u'H');
}

// Page 0 is a channel without a subtitle page, and -1 is the state that ClearChannel leaves. Both
// still store pages, as the last check shows.
TEST(ParserCompletionTest, OnlyAChannelWithASubtitlePageGivesTextAndPts) {
    for (const std::int32_t page : {0, -1}) {
        SCOPED_TRACE(page);
        ParserHarness local;
        local.SetChannel(page);
        // A channel is set before this, since a parser that never had one decodes nothing.
        if (page == -1) local.parser.ClearChannel();
        local.FeedPackets({Header(0x888), DisplayRowPacket(8, 22, "TEXT")}, 1000);
        local.Complete(8, 2000);
        EXPECT_TRUE(local.Subtitles().empty());
        // The records carry PTS 1000 and 2000, yet neither is taken over.
        EXPECT_EQ(local.parser.LastPts(), 0);
        EXPECT_TRUE(local.Render(888, 0));
    }
}

TEST(ParserCompletionTest, AChannelChangeSendsTheSameTextAgainAndKeepsThePts) {
    ParserHarness harness;
    for (int change = 0; change < 2; ++change) {
        harness.SetChannel(888, "eng");
        harness.FeedPackets({Header(0x888), DisplayRowPacket(8, 22, "SAME")});
        // Only the first round has a PTS. In the second, LastPts and the text sent must still give
        // 5000, kept across the channel change.
        harness.Complete(8, change == 0 ? 5000 : std::optional<std::uint64_t>());
        EXPECT_EQ(harness.parser.LastPts(), 5000);
    }
    const auto sent = harness.Subtitles();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].pts, 5000);
}

}  // namespace
}  // namespace ttx
