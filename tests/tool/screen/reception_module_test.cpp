// The reception reader against the linked module: the receptions it reads
// are the module's page arrivals, one for one and in their order, and the
// page the module stores is drawn with the rows its last receptions brought.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/module_records.h"
#include "tests/tool/screen/reception_fixture.h"
#include "tools/teletext/playback/end_of_input.h"
#include "tools/teletext/playback/playback.h"
#include "tools/teletext/screen/page_screen.h"
#include "tools/teletext/screen/reception_reader.h"

namespace ttx::tool {
namespace {

using encoder::PageBuilder;
using test::Append;
using test::Packets;

constexpr std::uint16_t pid = 0x0200;

// Pages of three magazines interleaved, subpages, erasing and keeping
// headers, a hex page, rows before any header and rows after the hex one.
Packets TheStream() {
    Packets packets;
    packets.push_back(encoder::DisplayRowPacket(1, 1, "NOBODY'S"));
    Append(packets, PageBuilder(0x150).Control({.erasePage = true}).Row(20, "FIRST"));
    Append(packets, PageBuilder(0x300, 0x0001).Row(1, "THREE ONE"));
    Append(packets, PageBuilder(0x150).Row(22, "SECOND"));
    Append(packets, PageBuilder(0x1C7).Header("HEX").Row(23, "NOBODY'S EITHER"));
    Append(packets, PageBuilder(0x300, 0x0002).Row(1, "THREE TWO"));
    Append(packets, PageBuilder(0x888).Control({.subtitle = true}).Row(20, "SUB ONE"));
    Append(packets, PageBuilder(0x150).Control({.erasePage = true}).Row(18, "THIRD"));
    Append(packets, PageBuilder(0x888).Control({.erasePage = true, .subtitle = true}));
    Append(packets, PageBuilder(0x300, 0x0001).Row(2, "THREE ONE AGAIN"));
    Append(packets, PageBuilder(0x150).Row(21, "FOURTH"));
    return packets;
}

Channel ChannelOfPid() {
    Channel channel;
    channel.pid = pid;
    const std::uint32_t value = pid;
    std::memcpy(channel.record.data() + channel_info::teletextPid, &value, sizeof value);
    return channel;
}

std::u32string Text(const PageLayout& layout, int row) {
    std::u32string text;
    for (const DisplayCell& cell : layout.rows[static_cast<std::size_t>(row)]) {
        text += cell.character;
    }
    while (!text.empty() && text.back() == U' ') text.pop_back();
    return text;
}

// The stream played through the module and read by the reception reader,
// with the headers that end the input reaching both.
class ReceptionModuleTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        host = ModuleHost::Create(WindowPlace::callingThread, error);
        ASSERT_TRUE(host) << error;
        table = host->Enable(0);
        // The playback keeps the channel it plays by reference.
        const Channel channel = ChannelOfPid();
        Playback playback(channel, *host);
        ASSERT_TRUE(playback.Start(error)) << error;
        ReceptionReader reader(0, [&](const ReceptionFacts& facts) {
            order.push_back(static_cast<std::uint32_t>(facts.page * 100 + facts.subpage));
            shown.Add(facts);
        });
        for (const auto& pes : test::InPes(TheStream())) {
            playback.FeedPes(pes);
            reader.Feed(pes);
        }
        playback.Finish();
        reader.Feed(ClosingHeadersPes({1, 2, 3, 4, 5, 6, 7, 8}));
    }
    void TearDown() override {
        if (host) host->Stop();
    }

    std::unique_ptr<ModuleHost> host;
    const CharTable* table = nullptr;
    std::vector<std::uint32_t> order;  // page × 100 + subpage, as completed
    ShownPages shown;
};

TEST_F(ReceptionModuleTest, ReceptionsAreTheModulesArrivalsInTheirOrder) {
    std::map<std::uint32_t, std::uint32_t> counts;
    for (const std::uint32_t key : order) ++counts[key];
    const auto arrivals = host->Events().Arrivals();
    ASSERT_EQ(arrivals.size(), counts.size());
    for (const auto& [key, arrival] : arrivals) {
        SCOPED_TRACE(key);
        EXPECT_EQ(arrival.count, counts[key]);
        ASSERT_LT(arrival.lastArrival, order.size());
        EXPECT_EQ(order[arrival.lastArrival], key);
        EXPECT_EQ(order[arrival.firstArrival], key);
    }
    EXPECT_EQ(counts[15000], 4u);
    EXPECT_EQ(counts[30001], 2u);
}

TEST_F(ReceptionModuleTest, AStoredPageShowsTheRowsOnScreen) {
    struct Case {
        std::int32_t page, subpage;
        std::map<int, std::u32string> rows;  // every row with text
    };
    const CharacterChoice choice{.moduleTable = table,
                                 .moduleLetters = true,
                                 .designation = std::nullopt,
                                 .groupDefault = std::nullopt};
    const Case cases[] = {
        // The store holds rows 20 and 22 too; the erasing third reception
        // left only its own row, and the fourth kept it.
        {150, 0, {{18, U"THIRD"}, {21, U"FOURTH"}}},
        {300, 1, {{1, U"THREE ONE"}, {2, U"THREE ONE AGAIN"}}},
        {888, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        std::array<std::uint16_t, 1200> cells{};
        ASSERT_TRUE(host->GetPage(c.page, c.subpage, cells.data()));
        const ShownFacts* facts = shown.Find(c.page, c.subpage);
        ASSERT_NE(facts, nullptr);
        const PageLayout layout = ScreenLayout(cells, *facts, choice);
        for (int row = 1; row < displayRows; ++row) {
            SCOPED_TRACE(row);
            const auto expected = c.rows.find(row);
            EXPECT_EQ(Text(layout, row), expected == c.rows.end() ? U"" : expected->second);
        }
    }
}

}  // namespace
}  // namespace ttx::tool
