// The subtitle page's receptions on the stream's time.
#include "tools/teletext/subtitles/subtitle_clock.h"

#include <algorithm>

#include "teletext/unit_walk.h"
#include "tools/teletext/stream/page_headers.h"

namespace ttx::tool {
// Places each reception of one subtitle page on the stream's time. Feed walks a PES and passes
// each PTS to Tick, which moves the timeline, and each header of the page's magazine (8 for page
// 888) to Header, which ends the open reception and may open another. Receptions are numbered from
// the first that came, and forgotten turns such a number into a place in the deque.
SubtitleClock::SubtitleClock(std::int32_t page)
    : subtitlePage(page), subtitleMagazine(page / 100) {}

void SubtitleClock::Feed(std::span<const std::uint8_t> pes) {
    // The PTS and the page headers as the module reads them.
    class Reading final : public HeaderSink {
      public:
        explicit Reading(SubtitleClock& fed) : clock(fed) {}
        void PacketPts(std::int64_t pts) { clock.Tick(static_cast<std::uint64_t>(pts)); }
        void Header(PacketAddress address, const std::uint8_t* bytes) {
            const PageHeaderFields fields = ReadPageHeader(address, bytes);
            if (fields.magazine == clock.subtitleMagazine) clock.Header(fields.page);
        }

      private:
        SubtitleClock& clock;
    };
    Reading reading(*this);
    WalkPes(pes, true, reading);
}

void SubtitleClock::Tick(std::uint64_t pts) {
    // The module keeps the last PTS it read, leaving out a PTS of 0.
    if (pts > 0) modulePts = static_cast<std::int64_t>(pts);
    // A PTS of 0 counts here and on the timeline, though modulePts skips it.
    if (!firstPts) firstPts = pts;
    const ts::PtsAdvance advance = timeline.Add(pts);
    // EndMs is read after Add, so the jump is dated on the new timeline; a step of 180000 ticks
    // becomes 2000 ms.
    if (advance.jumped) jumps.push_back({EndMs(), advance.step / 90});
}

void SubtitleClock::Header(std::optional<std::int32_t> page) {
    // A repeat of the subtitle page's own header also ends the open reception, so this must run
    // before openedMs is overwritten. A header without a page number ends it and opens none.
    if (subtitleOpen) receptions.push_back({modulePts, openedMs, EndMs()});
    subtitleOpen = page == subtitlePage;
    if (subtitleOpen) openedMs = EndMs();
}

const PageReception* SubtitleClock::Reception(std::size_t index) const {
    if (index < forgotten || index >= ReceptionCount()) return nullptr;
    return &receptions[index - forgotten];
}

void SubtitleClock::ForgetReceptionsBefore(std::size_t index) {
    while (forgotten < index && !receptions.empty()) {
        receptions.pop_front();
        ++forgotten;
    }
}

std::vector<const PageReception*> SubtitleClock::Match(const std::vector<SubtitleText>& texts,
                                                       std::size_t& next) const {
    std::vector<const PageReception*> matched;
    // Keeps the unsigned subtraction below from wrapping when next points at a forgotten
    // reception.
    next = std::max(next, forgotten);
    for (const SubtitleText& text : texts) {
        std::size_t at = next - forgotten;
        while (at < receptions.size() && receptions[at].modulePts != text.pts) ++at;
        // A text without a match leaves next alone, so the following text searches from the same
        // reception.
        if (at == receptions.size()) {
            matched.push_back(nullptr);
            continue;
        }
        matched.push_back(&receptions[at]);
        next = forgotten + at + 1;
    }
    return matched;
}

}  // namespace ttx::tool
