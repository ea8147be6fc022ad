// The server's pace: when each PES is due, on the PTS timeline that `info`
// and `subs` use. A pause of up to a minute is waited out, as on air, so
// that the served subtitles come at the times `subs` gives them; a jump
// starts a new run at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "tools/teletext/serve/serve_playback.h"

namespace ttx::tool {
namespace {

using std::chrono::milliseconds;

constexpr std::uint64_t second = ts::ptsPerSecond;

TEST(PtsScheduleTest, DuesFollowTheTimeline) {
    struct Pes {
        std::uint64_t pts;
        std::int64_t nowMs;  // when the PES is read, from the first
        std::int64_t dueMs;  // when it is due, from the first
    };
    struct Case {
        const char* what;
        double speed;
        std::vector<Pes> pes;
    };
    const std::uint64_t start = 900000;
    const Case cases[] = {
        {"as on air",
         1,
         {{start, 0, 0}, {start + second, 10, 1000}, {start + 2 * second, 1000, 2000}}},
        {"twice as fast",
         2,
         {{start, 0, 0}, {start + second, 0, 500}, {start + 3 * second, 500, 1500}}},
        {"a pause of half a minute is waited out",
         1,
         {{start, 0, 0}, {start + 30 * second, 0, 30000}, {start + 31 * second, 30000, 31000}}},
        {"more than a minute forward goes on at once",
         1,
         {{start, 0, 0},
          {start + second, 1000, 1000},
          {start + 90 * second, 1200, 1200},
          {start + 91 * second, 1200, 2200}}},
        {"a recording played again goes on at once",
         1,
         {{start, 0, 0},
          {start + 2 * second, 2000, 2000},
          {start, 2100, 2100},
          {start + second, 2100, 3100}}},
        {"across the 33-bit wrap",
         1,
         {{ts::ptsWrap - second, 0, 0}, {0, 0, 1000}, {second, 1000, 2000}}},
    };
    const PtsSchedule::Clock::time_point origin{std::chrono::hours(1)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtsSchedule schedule(c.speed);
        for (std::size_t i = 0; i < c.pes.size(); ++i) {
            SCOPED_TRACE(i);
            const Pes& pes = c.pes[i];
            const auto due = schedule.Due(pes.pts, origin + milliseconds(pes.nowMs));
            EXPECT_EQ(std::chrono::duration_cast<milliseconds>(due - origin).count(), pes.dueMs);
        }
    }
}

}  // namespace
}  // namespace ttx::tool
