// The parser's channel lifecycle: what SetChannel, ClearChannel and the
// close do to the subtitle page, the store and the filter.
#include <gtest/gtest.h>

#include "tests/parser/parser_harness.h"

namespace ttx {
namespace {

using encoder::DisplayRowPacket;
using test::Header;
using test::ParserHarness;

// Page is in hex form, so 0x100 goes out in magazine 1 and is rendered as page 100. The closing
// header in the same magazine is what gets it stored.
void StoreOnePage(ParserHarness& harness, std::uint16_t page) {
    harness.FeedPackets({Header(page), DisplayRowPacket(page >> 8, 1, "P")});
    harness.Complete(page >> 8);
}

TEST(ParserLifecycleTest, ClearChannelForgetsTheSubtitlePageAndThePages) {
    ParserHarness harness;
    // Calls the parser directly, because the harness's SetChannel would run ClearChannel first.
    harness.parser.SetChannel(17, 888, "eng");
    StoreOnePage(harness, 0x100);
    EXPECT_TRUE(harness.Render(100, 0));
    harness.parser.ClearChannel();
    EXPECT_EQ(harness.parser.SubtitlePage(), -1);
    EXPECT_FALSE(harness.Render(100, 0));
    EXPECT_EQ(harness.parser.PageCapacity(), 300);  // the memory stays
}

TEST(ParserLifecycleTest, AChannelChangeWithARegisteredFilterReleasesTheStore) {
    ParserHarness harness;  // its host accepts every filter
    harness.SetChannel(0);
    StoreOnePage(harness, 0x100);
    EXPECT_EQ(harness.parser.PageCapacity(), 300);
    // Clears and then sets the channel. Clearing alone keeps the capacity of 300, as the test
    // above shows, so the release comes from setting a channel while a filter is open.
    harness.SetChannel(0);
    EXPECT_EQ(harness.parser.PageCapacity(), 0);
    EXPECT_TRUE(harness.parser.FilterOpen());
}

TEST(ParserLifecycleTest, AChannelChangeAfterARefusalKeepsTheMemory) {
    ParserHarness harness;
    harness.values.hostWindow = 0;  // every open is refused
    harness.parser.SetChannel(17, 0, "eng");
    StoreOnePage(harness, 0x100);
    // No ClearChannel in between: SetChannel itself empties the store, but without an open filter
    // its 300 entries stay allocated.
    harness.parser.SetChannel(18, 0, "eng");
    EXPECT_FALSE(harness.parser.FilterOpen());
    EXPECT_EQ(harness.parser.PageCapacity(), 300);
    EXPECT_EQ(harness.parser.PageCount(), 0);
    EXPECT_FALSE(harness.Render(100, 0));
}

TEST(ParserLifecycleTest, CloseReleasesTheStoreAndKeepsTheChannelsState) {
    ParserHarness harness;
    harness.SetChannel(888);
    StoreOnePage(harness, 0x100);
    EXPECT_TRUE(harness.parser.CloseFilter());
    // A second close finds no open filter and still reports success.
    EXPECT_TRUE(harness.parser.CloseFilter());
    EXPECT_EQ(harness.parser.PageCapacity(), 0);
    EXPECT_FALSE(harness.Render(100, 0));
    // Unlike ClearChannel, which resets the subtitle page to -1, a close keeps it.
    EXPECT_EQ(harness.parser.SubtitlePage(), 888);
    EXPECT_FALSE(harness.parser.FilterOpen());
}

}  // namespace
}  // namespace ttx
