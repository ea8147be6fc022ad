// The cues of the page on screen on a live run: taken as they complete and
// then the rest at the end, they are the cues that the whole run gives at
// once, and what the run keeps for them stays bounded however long it is.
#include "tools/teletext/subtitles/screen_cues.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "charsets/char_table.h"
#include "teletext/page_rendering.h"
#include "tools/encoder/page_builder.h"

namespace ttx::tool {
namespace {

constexpr std::uint64_t second = 90000;
constexpr int page = 801;

// The subtitle page with a new line every second, its screen erased each
// time, fed to both ScreenCues as the host feeds them: each PES, then the
// arrival of the reception that the PES's header completed.
class Broadcast {
  public:
    explicit Broadcast(std::vector<ScreenCues*> fed) : screens(std::move(fed)) {}

    void Reception(int number) {
        const std::string line = "Line " + std::to_string(number);
        encoder::PageBuilder builder(0x801);
        builder.Control({.erasePage = true}).Row(22, line);
        const std::vector<std::uint8_t> pes =
            encoder::PacketsToPes(builder.Packets(),
                                  {.pts = (10 + static_cast<std::uint64_t>(number)) * second})
                .front();
        for (ScreenCues* screen : screens) screen->Feed(pes);
        if (number > 0) Arrive();
        std::memset(stored.rows, 0x20, sizeof stored.rows);
        std::memcpy(stored.rows[22], line.data(), line.size());
    }

  private:
    void Arrive() {
        std::array<std::uint16_t, renderedCells> cells{};
        RenderRecord(stored, *CharTableFor(0), cells.data());
        CharacterChoice letters;
        letters.moduleTable = CharTableFor(0);
        letters.moduleLetters = false;
        for (ScreenCues* screen : screens) {
            screen->Arrived(std::span<const std::uint16_t, 1200>(cells.data(), 1200), letters);
        }
    }

    std::vector<ScreenCues*> screens;
    PageRecord stored{};
};

void ExpectSameCue(const Cue& taken, const Cue& whole) {
    EXPECT_EQ(taken.startMs, whole.startMs);
    EXPECT_EQ(taken.endMs, whole.endMs);
    EXPECT_EQ(taken.pts, whole.pts);
    EXPECT_EQ(taken.lines, whole.lines);
}

TEST(ScreenCuesTest, ALiveRunTakesTheWholeRunsCuesAndKeepsABoundedState) {
    struct Case {
        const char* name;
        CueTiming timing;
    };
    const Case cases[] = {
        {"from the headers", {.fromHeader = true, .shiftMs = 0, .maxDurationMs = 10000}},
        // Cues before 0 left out or cut, each counted once.
        {"shifted back, short", {.fromHeader = false, .shiftMs = -2500, .maxDurationMs = 600}},
    };
    constexpr int receptions = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenCues live(page);
        ScreenCues whole(page);
        Broadcast broadcast({&live, &whole});
        std::vector<Cue> taken;
        std::size_t mostChanges = 0;
        std::size_t mostReceptions = 0;
        for (int number = 0; number < receptions; ++number) {
            broadcast.Reception(number);
            // A live writer takes them at its own pace.
            if (number % 7 != 0) continue;
            for (Cue& cue : live.TakeComplete(c.timing)) taken.push_back(std::move(cue));
            mostChanges = std::max(mostChanges, live.KeptChanges());
            mostReceptions = std::max(mostReceptions, live.Clock().Receptions().size());
        }
        EXPECT_LE(mostChanges, 8u);
        EXPECT_LE(mostReceptions, 8u);
        EXPECT_EQ(live.Clock().ReceptionCount(), whole.Clock().Receptions().size());

        CueClipping liveClipping;
        CueTiming lastTiming = c.timing;
        lastTiming.clipping = &liveClipping;
        for (Cue& cue : live.Cues(lastTiming)) taken.push_back(std::move(cue));
        CueClipping wholeClipping;
        CueTiming wholeTiming = c.timing;
        wholeTiming.clipping = &wholeClipping;
        const std::vector<Cue> all = whole.Cues(wholeTiming);
        ASSERT_GT(all.size(), receptions / 2u);
        ASSERT_EQ(taken.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) ExpectSameCue(taken[i], all[i]);
        EXPECT_EQ(liveClipping.leftOut, wholeClipping.leftOut);
        EXPECT_EQ(liveClipping.cut, wholeClipping.cut);
        EXPECT_EQ(live.LinesOnScreen(), whole.LinesOnScreen());
    }
}

}  // namespace
}  // namespace ttx::tool
