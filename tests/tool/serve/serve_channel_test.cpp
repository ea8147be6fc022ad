// The served channel's copy of the pages: fetched when their count grows,
// kept when the module no longer holds them, the subpage that came last,
// and the changes an event stream is woken for; with each page what its
// receptions brought, for drawing it as it was on screen; and the subtitle
// page as the screen showed it at each arrival, with its cues.
#include "tools/teletext/serve/serve_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "charsets/char_table.h"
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

// Subtitle page 888 as a stream plays it: each reception in PES of its own
// at its time, and its arrival, with the cells the module then holds, once
// the next header of the magazine has completed it.
class SubtitleStream {
  public:
    explicit SubtitleStream(ServedChannel& served) : channel(served) {
        channel.StartSubtitles({.moduleTable = CharTableFor(0),
                                .moduleLetters = true,
                                .designation = std::nullopt,
                                .groupDefault = std::nullopt});
        cells.fill(0x20);
    }

    // A reception at ms with text on row (none for 0).
    void Send(std::uint64_t ms, bool erase, int row = 0, const std::string& text = "") {
        encoder::PageBuilder page(0x888);
        page.Control({.erasePage = erase});
        if (row != 0) page.Row(row, text);
        Feed(page.Packets(), ms);
        // The store keeps the rows of earlier receptions, erased or not.
        for (std::size_t i = 0; i < text.size(); ++i) {
            cells[static_cast<std::size_t>(row) * 40 + i] = static_cast<std::uint8_t>(text[i]);
        }
        waiting = true;
    }

    // Another page of the magazine at ms completes the last reception.
    void End(std::uint64_t ms) { Feed(encoder::PageBuilder(0x8FF).Packets(), ms); }

  private:
    void Feed(const test::Packets& packets, std::uint64_t ms) {
        for (const auto& pes : encoder::PacketsToPes(packets, {.pts = 90000 + ms * 90})) {
            channel.FeedReceptions(pes);
        }
        if (waiting) channel.SubtitleArrived(cells);
        waiting = false;
    }

    ServedChannel& channel;
    PageCells cells;
    bool waiting = false;
};

// Each cue's lines, one string a cue, its lines joined by '|'.
std::vector<std::string> CueTexts(const std::vector<Cue>& cues) {
    std::vector<std::string> texts;
    for (const Cue& cue : cues) {
        std::string text;
        for (const CueLine& line : cue.lines) text += (text.empty() ? "" : "|") + line.Text();
        texts.push_back(text);
    }
    return texts;
}

CueTiming SubsTiming() {
    CueTiming timing;
    timing.maxDurationMs = 10000;
    return timing;
}

// A header without the erase bit keeps the rows above on screen; one with
// it ends the cue on screen, and the event stream shows the screen cleared.
TEST(ServedSubtitlesTest, ServeTheScreenAsItChanges) {
    ServedChannel channel(888);
    SubtitleStream stream(channel);
    stream.Send(0, true, 20, "first");
    stream.Send(2000, false, 22, "second");
    stream.Send(4000, true);
    const ChannelChanges shown = channel.WaitForChanges(0, 0);
    EXPECT_EQ(shown.subtitleChanges, 2u);
    ASSERT_EQ(shown.subtitleLines.size(), 2u);
    EXPECT_EQ(shown.subtitleLines[1].row, 22);
    EXPECT_EQ(shown.subtitleLines[1].Text(), "second");
    stream.End(6000);

    const std::vector<Cue> cues = channel.SubtitleCues(SubsTiming());
    EXPECT_EQ(CueTexts(cues), (std::vector<std::string>{"first", "first|second"}));
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].startMs, 0u);
    EXPECT_EQ(cues[1].startMs, 2000u);
    EXPECT_EQ(cues[1].endMs, 4000u);
    const ChannelChanges cleared = channel.WaitForChanges(shown.version, 0);
    EXPECT_EQ(cleared.subtitleChanges, 3u);
    EXPECT_TRUE(cleared.subtitleLines.empty());
}

// A recording played again is timed from its start again, as `subs` times
// it; the lines on screen stay until the page comes again.
TEST(ServedSubtitlesTest, StartAnewWithEachPlayback) {
    ServedChannel channel(888);
    {
        SubtitleStream first(channel);
        first.Send(0, true, 20, "once");
        first.Send(2000, true, 20, "twice");
        first.End(4000);
    }
    SubtitleStream again(channel);
    EXPECT_TRUE(channel.SubtitleCues(SubsTiming()).empty());
    EXPECT_EQ(channel.WaitForChanges(0, 0).subtitleLines.at(0).Text(), "twice");
    again.Send(0, true, 21, "again");
    again.End(1000);
    const std::vector<Cue> cues = channel.SubtitleCues(SubsTiming());
    EXPECT_EQ(CueTexts(cues), std::vector<std::string>{"again"});
    EXPECT_EQ(cues.at(0).startMs, 0u);
    EXPECT_EQ(channel.WaitForChanges(0, 0).subtitleChanges, 3u);
}

// However long a stream plays, only the latest changes of the screen are
// kept for the cues.
TEST(ServedSubtitlesTest, KeepOnlyTheLatestChanges) {
    ServedChannel channel(888);
    SubtitleStream stream(channel);
    const std::size_t sent = keptSubtitleChanges + 5;
    for (std::size_t i = 0; i < sent; ++i) stream.Send(i * 1000, true, 20, std::to_string(i));
    stream.End(sent * 1000);
    const std::vector<std::string> texts = CueTexts(channel.SubtitleCues(SubsTiming()));
    ASSERT_EQ(texts.size(), keptSubtitleChanges);
    EXPECT_EQ(texts.front(), "5");
    EXPECT_EQ(texts.back(), std::to_string(sent - 1));
}

// Without a subtitle page nothing is awaited or served.
TEST(ServedSubtitlesTest, ServeNoneWithoutASubtitlePage) {
    ServedChannel channel;
    SubtitleStream stream(channel);
    stream.Send(0, true, 20, "unseen");
    stream.End(1000);
    EXPECT_TRUE(channel.SubtitleCues(SubsTiming()).empty());
    EXPECT_EQ(channel.WaitForChanges(0, 0).subtitleChanges, 0u);
}

}  // namespace
}  // namespace ttx::tool
