// Cues from the subtitle page on screen.
#include "tools/teletext/subtitles/screen_cues.h"

namespace ttx::tool {

ScreenCues::ScreenCues(std::int32_t page)
    : clock(page), reader(page, [this](const ReceptionFacts& facts) {
          std::lock_guard lock(mutex);
          pending.push_back(facts);
      }) {}

void ScreenCues::Feed(std::span<const std::uint8_t> pes) {
    clock.Feed(pes);
    reader.Feed(pes);
}

void ScreenCues::Arrived(std::span<const std::uint16_t, 1200> cells,
                         const CharacterChoice& choice) {
    std::lock_guard lock(mutex);
    // Every arrival follows the reading of its reception.
    if (pending.empty()) return;
    if (!screen) screen.emplace(choice);
    if (const auto designation = DesignationFor(choice, pending.front())) {
        designations.insert(*designation);
    }
    const PageLayout& layout = screen->Receive(cells, pending.front());
    pending.pop_front();
    shown.push_back(CueLinesOf(layout, screen->ShownRows()));
}

std::size_t ScreenCues::Arrivals() {
    std::lock_guard lock(mutex);
    return shown.size();
}

std::set<CharacterDesignation> ScreenCues::Designations() {
    std::lock_guard lock(mutex);
    return designations;
}

std::vector<Cue> ScreenCues::Cues(const CueTiming& timing) {
    std::vector<TimedText> timed;
    {
        std::lock_guard lock(mutex);
        const std::vector<PageReception>& receptions = clock.Receptions();
        // The screen starts blank; a reception that leaves it as it was
        // changes nothing.
        const std::vector<CueLine> blank;
        const std::vector<CueLine>* last = &blank;
        for (std::size_t i = 0; i < shown.size() && i < receptions.size(); ++i) {
            if (*last == shown[i]) continue;
            last = &shown[i];
            const PageReception& reception = receptions[i];
            const StreamMs at = timing.fromHeader ? reception.beganMs : reception.completedMs;
            timed.push_back({at + timing.shiftMs, reception.modulePts, shown[i]});
        }
    }
    return MakeCues(timed, timing.maxDurationMs, clock.EndMs() + timing.shiftMs, timing.clipping);
}

}  // namespace ttx::tool
