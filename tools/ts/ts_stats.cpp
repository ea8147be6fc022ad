// Time spans of ISO/IEC 13818-1 clocks: the PTS and the PCR base count 33
// bits at 90 kHz and wrap about every 26.5 hours.
#include "tools/ts/ts_stats.h"

namespace ttx::ts {

namespace {

constexpr std::uint64_t pcrWrap = ptsWrap * 300;

std::optional<std::uint64_t> Span(const std::optional<std::uint64_t>& first,
                                  const std::optional<std::uint64_t>& last, std::uint64_t wrap) {
    if (!first || !last) {
        return std::nullopt;
    }
    return (*last % wrap + wrap - *first % wrap) % wrap;
}

}  // namespace

std::optional<std::uint64_t> PcrSpan(const TsStats& stats) {
    return Span(stats.firstPcr, stats.lastPcr, pcrWrap);
}

std::optional<std::uint64_t> PtsSpan(const TsStats& stats) {
    return Span(stats.firstPts, stats.lastPts, ptsWrap);
}

}  // namespace ttx::ts
