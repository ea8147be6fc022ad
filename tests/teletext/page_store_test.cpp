// The page store: entries per page and subpage, replacement in place,
// growth by 300 entries, and the page-arrival notifications.
#include <gtest/gtest.h>

#include <string>

#include "platform/module.h"
#include "tests/teletext/parser_harness.h"

namespace ttx {
namespace {

using encoder::DisplayRowPacket;
using test::Header;
using test::ParserHarness;

class PageStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { harness.SetChannel(0); }

    // Sends page (hex form) with the given rows and completes it.
    void Send(std::uint16_t page, std::uint16_t subcode,
              const std::vector<std::pair<int, std::string>>& rows) {
        const int magazine = page >> 8 == 8 ? 8 : page >> 8;
        std::vector<encoder::TeletextPacket> packets = {Header(page, subcode)};
        for (const auto& [row, text] : rows)
            packets.push_back(DisplayRowPacket(magazine, row, text));
        harness.FeedPackets(packets);
        harness.Complete(magazine);
    }

    std::uint16_t FirstCell(std::int32_t page, std::int32_t subpage, std::size_t row) {
        const auto cells = harness.Render(page, subpage);
        EXPECT_TRUE(cells);
        return cells ? (*cells)[row * 40] : 0;
    }

    ParserHarness harness;
};

TEST_F(PageStoreTest, PageReceivedAgainKeepsTheRowsItDidNotBring) {
    Send(0x100, 0, {{1, "FIRST"}, {5, "FIVE"}});
    Send(0x100, 0, {{1, "SECOND"}});
    EXPECT_EQ(FirstCell(100, 0, 1), 'S');
    EXPECT_EQ(FirstCell(100, 0, 5), 'F');
    EXPECT_EQ(FirstCell(100, 0, 7), 0x20);  // never received: the fresh room's spaces

    const auto notifications = harness.Notifications();
    ASSERT_EQ(notifications.size(), 2u);
    EXPECT_EQ(notifications[0].count, 1);
    EXPECT_EQ(notifications[1].count, 1);
    EXPECT_EQ(harness.parser.PageCount(), 1);
}

TEST_F(PageStoreTest, SubpagesAreSeparateEntries) {
    Send(0x100, 1, {{1, "ONE"}});
    Send(0x100, 2, {{1, "TWO"}});
    EXPECT_EQ(FirstCell(100, 1, 1), 'O');
    EXPECT_EQ(FirstCell(100, 2, 1), 'T');
    EXPECT_FALSE(harness.Render(100, 0));
    // Only the low 16 bits of the numbers are compared.
    EXPECT_TRUE(harness.Render(100 + 0x10000, 2 + 0x70000));
}

TEST_F(PageStoreTest, AnEmptiedStoreFindsOnlyThePagesStoredSince) {
    Send(0x100, 0, {{1, "A"}});
    Send(0x101, 0, {{1, "B"}});
    Send(0x100, 1, {{1, "C"}});
    harness.parser.ClearChannel();
    // The entries are taken into use again, in another order.
    Send(0x101, 0, {{1, "D"}});
    Send(0x100, 0, {{1, "E"}});
    EXPECT_EQ(harness.parser.PageCount(), 2);
    EXPECT_EQ(FirstCell(101, 0, 1), 'D');
    EXPECT_EQ(FirstCell(100, 0, 1), 'E');
    EXPECT_FALSE(harness.Render(100, 1));
}

TEST_F(PageStoreTest, NotificationsNamePageAndSubpageAndCountTheStore) {
    for (std::uint16_t units = 0; units < 10; ++units) Send(0x800 | units, 1, {});
    const auto notifications = harness.Notifications();
    ASSERT_EQ(notifications.size(), 10u);
    EXPECT_EQ(notifications[0].code, 80001u);
    EXPECT_EQ(notifications[9].code, 80901u);
    EXPECT_EQ(notifications[9].count, 10);
}

TEST_F(PageStoreTest, GrowsByThreeHundredAndKeepsEveryEntry) {
    // 301 different pages: 100-899 of magazines 1 to 8, and subpages.
    std::vector<std::pair<std::int32_t, std::int32_t>> sent;
    for (int n = 0; n < 301; ++n) {
        const int magazine = 1 + n % 8;
        const int tens = (n / 8) % 10;
        const int subpage = n / 80;
        const auto page = static_cast<std::uint16_t>(magazine << 8 | tens << 4 | 5);
        Send(page, static_cast<std::uint16_t>(subpage), {{1, std::string(1, char('A' + n % 26))}});
        sent.emplace_back(magazine * 100 + tens * 10 + 5, subpage);
        if (n == 299) {
            EXPECT_EQ(harness.parser.PageCapacity(), 300);
        }
    }
    EXPECT_EQ(harness.parser.PageCapacity(), 600);
    EXPECT_EQ(harness.parser.PageCount(), 301);
    for (std::size_t n = 0; n < 301; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(FirstCell(sent[n].first, sent[n].second, 1), 'A' + n % 26);
    }
    const auto notifications = harness.Notifications();
    ASSERT_EQ(notifications.size(), 301u);
    EXPECT_EQ(notifications.back().count, 301);
}

TEST_F(PageStoreTest, AGrowthWithoutMemoryDropsThePageAndKeepsTheStore) {
    for (int n = 0; n < 300; ++n) {
        Send(static_cast<std::uint16_t>((1 + n % 8) << 8 | (n / 8 % 10) << 4 | n / 80), 0,
             {{1, "K"}});
    }
    // Only the growth to 600 entries is refused.
    platform::SetAllocationFailureHook(
        [](std::size_t bytes) { return bytes > 300 * sizeof(PageRecord); });
    Send(0x899, 0, {{1, "DROPPED"}});
    platform::SetAllocationFailureHook(nullptr);

    EXPECT_EQ(harness.parser.PageCapacity(), 300);
    EXPECT_EQ(harness.parser.PageCount(), 300);
    EXPECT_FALSE(harness.Render(899, 0));
    EXPECT_EQ(FirstCell(100, 0, 1), 'K');
    const auto notifications = harness.Notifications();
    ASSERT_EQ(notifications.size(), 301u);
    EXPECT_EQ(notifications.back().code, 89900u);  // notified all the same
    EXPECT_EQ(notifications.back().count, 300);
}

TEST_F(PageStoreTest, WithoutANotificationWindowNothingIsStored) {
    ParserHarness quiet(false);
    quiet.SetChannel(0);
    quiet.FeedPackets({Header(0x100), DisplayRowPacket(1, 1, "X")});
    quiet.Complete(1);
    EXPECT_FALSE(quiet.Render(100, 0));
    EXPECT_TRUE(quiet.Notifications().empty());
    EXPECT_EQ(quiet.parser.PageCapacity(), 0);
}

TEST_F(PageStoreTest, NothingIsFoundOrStoredWhileResetting) {
    ParserHarness fresh;
    // Before the first channel the parser is resetting.
    fresh.FeedPackets({Header(0x100)});
    fresh.Complete(1);
    EXPECT_FALSE(fresh.Render(100, 0));
    EXPECT_TRUE(fresh.Notifications().empty());
}

}  // namespace
}  // namespace ttx
