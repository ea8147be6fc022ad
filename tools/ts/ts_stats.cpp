// Time spans of ISO/IEC 13818-1 clocks: the PTS and the PCR base count 33
// bits at 90 kHz and wrap about every 26.5 hours.
#include "tools/ts/ts_stats.h"

namespace ttx::ts {

namespace {

constexpr uint64_t kPtsWrap = uint64_t{1} << 33;
constexpr uint64_t kPcrWrap = kPtsWrap * 300;

std::optional<uint64_t> Span(const std::optional<uint64_t>& first,
                             const std::optional<uint64_t>& last, uint64_t wrap) {
    if (!first || !last) {
        return std::nullopt;
    }
    return (*last % wrap + wrap - *first % wrap) % wrap;
}

}  // namespace

std::optional<uint64_t> PcrSpan(const TsStats& stats) {
    return Span(stats.firstPcr, stats.lastPcr, kPcrWrap);
}

std::optional<uint64_t> PtsSpan(const TsStats& stats) {
    return Span(stats.firstPts, stats.lastPts, kPtsWrap);
}

}  // namespace ttx::ts
