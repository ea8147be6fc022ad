// The PTS timeline's rule.
#include "tools/ts/pts_timeline.h"

namespace ttx::ts {

PtsAdvance PtsTimeline::Add(std::uint64_t pts, std::uint64_t longestStep) {
    const std::optional<std::uint64_t> previous = lastPts;
    lastPts = pts;
    if (!previous) return {};
    // Adding ptsWrap first keeps the unsigned subtraction from underflowing: from ptsWrap - 10 to
    // 20 gives 30.
    const std::uint64_t forward = (pts % ptsWrap + ptsWrap - *previous % ptsWrap) % ptsWrap;
    // Half the wrap or more counts as backward: from 100 to 40 gives ptsWrap - 60, returned as
    // -60.
    const bool back = forward >= ptsWrap / 2;
    if (back || forward > longestStep) {
        ++jumps;
        // lastStepTicks stays unchanged here, so jumps in a row each add the same step, or 0
        // before any normal step.
        ticks += lastStepTicks;
        return {true, back ? -static_cast<std::int64_t>(ptsWrap - forward)
                           : static_cast<std::int64_t>(forward)};
    }
    lastStepTicks = forward;
    ticks += forward;
    return {false, static_cast<std::int64_t>(forward)};
}

}  // namespace ttx::ts
