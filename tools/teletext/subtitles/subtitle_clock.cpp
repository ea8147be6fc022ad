// The subtitle page's receptions on the stream's time.
#include "tools/teletext/subtitles/subtitle_clock.h"

#include "teletext/pes_layout.h"
#include "tools/teletext/stream/page_headers.h"

namespace ttx::tool {
SubtitleClock::SubtitleClock(std::int32_t page)
    : subtitlePage(page), subtitleMagazine(page / 100) {}

void SubtitleClock::Feed(std::span<const std::uint8_t> pes) {
    if (pes.size() <= pes::headerLengthOffset || pes[pes::streamIdOffset] != pes::privateStream1) {
        return;
    }
    // The PTS as the module reads it.
    if ((pes[pes::ptsFlagsOffset] & pes::ptsFlag) != 0 &&
        pes.size() >= pes::ptsOffset + pes::ptsSize) {
        Tick(static_cast<std::uint64_t>(pes::PtsFromBytes(pes.data() + pes::ptsOffset)));
    }
    ForEachPageHeader(pes, [&](const PageHeaderFields& fields) {
        if (fields.magazine == subtitleMagazine) Header(fields.page);
    });
}

void SubtitleClock::Tick(std::uint64_t pts) {
    // The module keeps the last PTS it read, leaving out a PTS of 0.
    if (pts > 0) modulePts = static_cast<std::int64_t>(pts);
    if (!firstPts) firstPts = pts;
    const ts::PtsAdvance advance = timeline.Add(pts);
    if (advance.jumped) jumps.push_back({EndMs(), advance.step / 90});
}

void SubtitleClock::Header(std::optional<std::int32_t> page) {
    if (subtitleOpen) receptions.push_back({modulePts, openedMs, EndMs()});
    subtitleOpen = page == subtitlePage;
    if (subtitleOpen) openedMs = EndMs();
}

std::vector<const PageReception*> SubtitleClock::Match(
    const std::vector<SubtitleText>& texts) const {
    std::vector<const PageReception*> matched;
    std::size_t next = 0;
    for (const SubtitleText& text : texts) {
        std::size_t at = next;
        while (at < receptions.size() && receptions[at].modulePts != text.pts) ++at;
        if (at == receptions.size()) {
            matched.push_back(nullptr);
            continue;
        }
        matched.push_back(&receptions[at]);
        next = at + 1;
    }
    return matched;
}

}  // namespace ttx::tool
