// Time spans of ISO/IEC 13818-1 clocks: the PTS and the PCR base count 33
// bits at 90 kHz and wrap about every 26.5 hours.
#include "tools/ts/ts_stats.h"

namespace ttx::ts {

namespace {

constexpr std::uint64_t ptsWrap = std::uint64_t{1} << 33;
constexpr std::uint64_t pcrWrap = ptsWrap * 300;
// A forward step above this is a jump, not a pause: the PES of a stream come
// several times a second.
constexpr std::uint64_t longestStepTicks = 60 * 90000;

std::optional<std::uint64_t> Span(const std::optional<std::uint64_t>& first,
                                  const std::optional<std::uint64_t>& last, std::uint64_t wrap) {
    if (!first || !last) {
        return std::nullopt;
    }
    return (*last % wrap + wrap - *first % wrap) % wrap;
}

}  // namespace

void PtsTimeline::Add(std::uint64_t pts) {
    const std::optional<std::uint64_t> previous = lastPts;
    lastPts = pts;
    if (!previous) return;
    const std::uint64_t forward = (pts % ptsWrap + ptsWrap - *previous % ptsWrap) % ptsWrap;
    if (forward >= ptsWrap / 2 || forward > longestStepTicks) {
        ++jumps;
        ticks += lastStepTicks;
        return;
    }
    lastStepTicks = forward;
    ticks += forward;
}

std::optional<std::uint64_t> PcrSpan(const TsStats& stats) {
    return Span(stats.firstPcr, stats.lastPcr, pcrWrap);
}

std::optional<std::uint64_t> PtsSpan(const TsStats& stats) {
    return Span(stats.firstPts, stats.lastPts, ptsWrap);
}

}  // namespace ttx::ts
