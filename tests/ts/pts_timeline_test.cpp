// The one PTS timeline rule: a PTS that steps back, or forward by more than
// a minute, starts a new timeline one step after the old one stopped; the
// 33-bit wrap is a step forward.
#include "tools/ts/pts_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ttx::ts {
namespace {

// Feeds short PTS sequences to a fresh PtsTimeline and checks both its running totals and what a
// single Add reports. The first test covers ticks and jumps summed over a sequence, the second the
// signed step and the jump flag between two values. A minute is the longest forward step that
// still counts as a pause, so cases sit on it and one tick beyond.
constexpr std::uint64_t minute = 60 * ptsPerSecond;

TEST(PtsTimelineTest, CountsStreamTimeAcrossPausesWrapsAndJumps) {
    const struct {
        const char* what;
        std::vector<std::uint64_t> pts;
        std::uint64_t ticks;
        std::uint64_t jumps;
    } cases[] = {
        {"steady", {1000, 4600, 8200}, 7200, 0},
        {"across the wrap", {ptsWrap - 1800, 1800}, 3600, 0},
        {"a step back", {1000000, 1003600, 500000, 503600}, 3600 + 3600 + 3600, 1},
        {"a minute forward is a pause", {1000, 1000 + minute}, minute, 0},
        {"more than a minute forward", {1000, 4600, 4601 + minute, 8201 + minute}, 10800, 1},
        {"a jump before any step goes on at once", {1000, 500}, 0, 1},
        {"half the wrap forward is a step back", {0, ptsWrap / 2}, 0, 1},
        {"one PTS", {1000}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtsTimeline timeline;
        for (const std::uint64_t pts : c.pts) timeline.Add(pts);
        // A jump adds the step before it once more. From 1000 to 4600 is 3600, the jump to 4601 +
        // minute repeats 3600, and the last step adds 3600, giving 10800. With no earlier step a
        // jump adds 0.
        EXPECT_EQ(timeline.ticks, c.ticks);
        EXPECT_EQ(timeline.jumps, c.jumps);
    }
}

TEST(PtsTimelineTest, SaysWhichPtsJumpedAndByHowMuch) {
    const struct {
        const char* what;
        std::uint64_t from;
        std::uint64_t to;
        bool jumped;
        std::int64_t step;
    } cases[] = {
        {"forward", 1000, 4600, false, 3600},
        {"the same PTS", 1000, 1000, false, 0},
        {"a minute, the longest pause", 1000, 1000 + minute, false,
         static_cast<std::int64_t>(minute)},
        {"a tick beyond", 1000, 1001 + minute, true, static_cast<std::int64_t>(minute) + 1},
        {"back", 500000, 320000, true, -180000},
        {"back across the wrap", 1800, ptsWrap - 1800, true, -3600},
        {"forward across the wrap", ptsWrap - 1800, 1800, false, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtsTimeline timeline;
        // The first PTS has nothing to be measured from, so it is neither a jump nor a step.
        const PtsAdvance first = timeline.Add(c.from);
        EXPECT_FALSE(first.jumped);
        EXPECT_EQ(first.step, 0);
        const PtsAdvance next = timeline.Add(c.to);
        EXPECT_EQ(next.jumped, c.jumped);
        // The step is signed and taken the short way round the wrap: 1800 to ptsWrap - 1800 is
        // -3600, not almost a full wrap forward.
        EXPECT_EQ(next.step, c.step);
    }
}

}  // namespace
}  // namespace ttx::ts
