// The served channel's copy of the pages: fetched when their count grows,
// kept when the module no longer holds them, the subpage that came last,
// and the changes an event stream is woken for; with each page what its
// receptions brought, for drawing it as it was on screen.
#include "tools/teletext/serve/serve_channel.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/tool/screen/reception_fixture.h"

namespace ttx::tool {
namespace {

// Cells that tell which page they were fetched for, and how often.
struct FakeModule {
    int fetches = 0;
    bool holdsPages = true;

    PageFetch Fetch() {
        return [this](std::int32_t page, std::int32_t subpage, PageCells& cells) {
            ++fetches;
            if (!holdsPages) return false;
            cells.fill(static_cast<std::uint16_t>(page * 100 + subpage + fetches));
            return true;
        };
    }
};

TEST(ServedChannelTest, FetchesOnlyThePagesWhoseCountGrew) {
    ServedChannel channel;
    FakeModule module;
    channel.Refresh({{10000, {1, 0, 0}}, {10201, {1, 1, 1}}}, module.Fetch(), 10);
    EXPECT_EQ(module.fetches, 2);
    channel.Refresh({{10000, {1, 0, 0}}, {10201, {2, 1, 2}}}, module.Fetch(), 20);
    EXPECT_EQ(module.fetches, 3);

    const auto page = channel.Page(102, 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->count, 2u);
    EXPECT_EQ(page->lastArrivalMs, 20u);
    EXPECT_EQ(page->cells[0], 10201 + 3);
    EXPECT_EQ(channel.Page(100, 0)->lastArrivalMs, 10u);
    EXPECT_FALSE(channel.Page(100, 1));
    EXPECT_FALSE(channel.Page(101, -1));
}

TEST(ServedChannelTest, KeepsThePageTheModuleNoLongerHolds) {
    ServedChannel channel;
    FakeModule module;
    channel.Refresh({{10000, {1, 0, 0}}}, module.Fetch(), 10);
    module.holdsPages = false;
    channel.Refresh({{10000, {2, 0, 1}}}, module.Fetch(), 20);
    const auto page = channel.Page(100, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->count, 2u);
    EXPECT_EQ(page->cells[0], 10000 + 1);
}

TEST(ServedChannelTest, GivesTheSubpageThatArrivedLast) {
    ServedChannel channel;
    FakeModule module;
    channel.Refresh({{10201, {1, 0, 0}}, {10202, {1, 1, 1}}}, module.Fetch(), 10);
    channel.Refresh({{10201, {2, 0, 2}}, {10202, {1, 1, 1}}}, module.Fetch(), 20);
    EXPECT_EQ(channel.Page(102, -1)->subpage, 1);
    channel.Refresh({{10201, {2, 0, 2}}, {10202, {2, 1, 3}}}, module.Fetch(), 30);
    EXPECT_EQ(channel.Page(102, -1)->subpage, 2);
}

TEST(ServedChannelTest, TellsAWaiterWhatChangedSinceItLooked) {
    ServedChannel channel;
    FakeModule module;
    channel.Refresh({{10000, {1, 0, 0}}, {10100, {1, 1, 1}}}, module.Fetch(), 10);
    const ChannelChanges first = channel.WaitForChanges(0, 0);
    EXPECT_EQ(first.changed.size(), 2u);
    ASSERT_TRUE(first.header);
    EXPECT_EQ(first.header->page, 101);

    // A waiter blocked on the version is woken by the next arrival.
    std::thread arriving([&] {
        channel.Refresh({{10000, {2, 0, 2}}, {10100, {1, 1, 1}}}, module.Fetch(), 20);
    });
    const ChannelChanges next = channel.WaitForChanges(first.version, 60000);
    arriving.join();
    ASSERT_EQ(next.changed.size(), 1u);
    EXPECT_EQ(next.changed[0].page, 100);
    EXPECT_EQ(next.header->page, 100);
    EXPECT_FALSE(next.closed);
}

TEST(ServedChannelTest, CloseWakesEveryWaiterForGood) {
    ServedChannel channel;
    std::thread closing([&] { channel.Close(); });
    EXPECT_TRUE(channel.WaitForChanges(0, 60000).closed);
    closing.join();
    EXPECT_TRUE(channel.WaitForChanges(0, 60000).closed);
}

// The page's facts go with its cells: after a reception with the erase bit
// only that reception's row is on screen; one without keeps the rows above.
TEST(ServedChannelTest, KeepsWithEachPageTheRowsOnItsScreen) {
    using encoder::PageBuilder;
    ServedChannel channel;
    FakeModule module;
    test::Packets packets;
    test::Append(packets, PageBuilder(0x100).Row(2, "first"));
    test::Append(packets, PageBuilder(0x101).Row(2, "kept"));
    test::Append(packets, PageBuilder(0x100).Control({.erasePage = true}).Row(5, "erased"));
    test::Append(packets, PageBuilder(0x101).Row(5, "added"));
    test::Append(packets, PageBuilder(0x1FF));
    for (const auto& pes : test::InPes(packets)) channel.FeedReceptions(pes);
    channel.Refresh({{10000, {2, 0, 2}}, {10100, {2, 0, 3}}, {10200, {1, 0, 1}}}, module.Fetch(),
                    10);

    const auto erased = channel.Page(100, 0);
    ASSERT_TRUE(erased && erased->shown);
    EXPECT_EQ(erased->shown->rows, 1U << 5);
    const auto kept = channel.Page(101, 0);
    ASSERT_TRUE(kept && kept->shown);
    EXPECT_EQ(kept->shown->rows, 1U << 2 | 1U << 5);
    // A page whose receptions were not read is drawn from the store alone.
    const auto unread = channel.Page(102, 0);
    ASSERT_TRUE(unread);
    EXPECT_FALSE(unread->shown);
}

}  // namespace
}  // namespace ttx::tool
