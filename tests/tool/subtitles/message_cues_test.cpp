// The cues of the module's texts on a live run: taken as the texts come and
// then the rest at the end, they are the cues that the whole run gives at
// once, and the clock keeps only the receptions the texts to come can match.
#include <gtest/gtest.h>

#include <string>

#include "tools/encoder/page_builder.h"
#include "tools/teletext/subtitles/clocked_cues.h"

namespace ttx::tool {
namespace {

constexpr std::uint64_t second = 90000;
constexpr int page = 801;

std::vector<std::uint8_t> Reception(int number) {
    encoder::PageBuilder builder(0x801);
    builder.Control({.erasePage = true}).Row(22, "Line " + std::to_string(number));
    return encoder::PacketsToPes(builder.Packets(),
                                 {.pts = (10 + static_cast<std::uint64_t>(number)) * second})
        .front();
}

// The text the module sends for a reception: every fifth one empty, which
// ends the cue before it; every eleventh with a PTS no reception has, which
// keeps the time of the text before it.
SubtitleText TextOf(const PageReception& reception, int number) {
    SubtitleText text{};
    text.pts = number % 11 == 3 ? 1 : reception.modulePts;
    if (number % 5 == 4) return text;
    const std::string line = "Text " + std::to_string(number);
    for (std::size_t i = 0; i < line.size(); ++i) text.text[i] = static_cast<char16_t>(line[i]);
    return text;
}

TEST(MessageCuesTest, ALiveRunTakesTheWholeRunsCuesAndKeepsABoundedClock) {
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
        MessageCues live(page);
        MessageCues whole(page);
        std::vector<SubtitleText> sent;
        std::vector<SubtitleText> notTaken;
        std::vector<Cue> taken;
        std::size_t mostReceptions = 0;
        for (int number = 0; number < receptions; ++number) {
            const auto pes = Reception(number);
            live.Feed(pes);
            whole.Feed(pes);
            // Each header completes the reception before it, whose text the
            // module sends some receptions later, as its worker gets to it.
            const auto& completed = whole.Clock().Receptions();
            const std::size_t lag = static_cast<std::size_t>(number % 4);
            for (; sent.size() + lag < completed.size(); notTaken.push_back(sent.back())) {
                sent.push_back(TextOf(completed[sent.size()], static_cast<int>(sent.size())));
            }
            // A live writer takes them at its own pace.
            if (number % 7 != 0) continue;
            for (Cue& cue : live.TakeComplete(notTaken, false, c.timing)) {
                taken.push_back(std::move(cue));
            }
            notTaken.clear();
            mostReceptions = std::max(mostReceptions, live.Clock().Receptions().size());
        }
        EXPECT_LE(mostReceptions, 8u);
        for (; sent.size() < whole.Clock().Receptions().size(); notTaken.push_back(sent.back())) {
            sent.push_back(
                TextOf(whole.Clock().Receptions()[sent.size()], static_cast<int>(sent.size())));
        }

        CueClipping liveClipping;
        CueTiming lastTiming = c.timing;
        lastTiming.clipping = &liveClipping;
        for (Cue& cue : live.Cues(notTaken, false, lastTiming)) taken.push_back(std::move(cue));
        CueClipping wholeClipping;
        CueTiming wholeTiming = c.timing;
        wholeTiming.clipping = &wholeClipping;
        const std::vector<Cue> all = whole.Cues(sent, false, wholeTiming);
        ASSERT_GT(all.size(), receptions / 2u);
        ASSERT_EQ(taken.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(taken[i].startMs, all[i].startMs);
            EXPECT_EQ(taken[i].endMs, all[i].endMs);
            EXPECT_EQ(taken[i].pts, all[i].pts);
            EXPECT_EQ(taken[i].lines, all[i].lines);
        }
        EXPECT_EQ(liveClipping.leftOut, wholeClipping.leftOut);
        EXPECT_EQ(liveClipping.cut, wholeClipping.cut);
    }
}

}  // namespace
}  // namespace ttx::tool
