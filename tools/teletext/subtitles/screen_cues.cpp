// Cues from the subtitle page on screen.
#include "tools/teletext/subtitles/screen_cues.h"

namespace ttx::tool {

ScreenCues::ScreenCues(std::int32_t page, std::size_t kept)
    : clock(page),
      reader(page,
             [this](const ReceptionFacts& facts) {
                 std::lock_guard lock(mutex);
                 pending.push_back(facts);
             }),
      keptChanges(kept) {}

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
    std::vector<CueLine> lines = CueLinesOf(layout, screen->ShownRows());
    const std::size_t reception = arrivals++;
    // The screen starts blank; a reception that leaves it as it was
    // changes nothing.
    if (changes.empty() ? lines.empty() : changes.back().lines == lines) return;
    changes.push_back({reception, std::move(lines)});
    if (keptChanges != 0 && changes.size() > keptChanges) changes.pop_front();
}

std::size_t ScreenCues::Arrivals() {
    std::lock_guard lock(mutex);
    return arrivals;
}

std::vector<CueLine> ScreenCues::LinesOnScreen() {
    std::lock_guard lock(mutex);
    if (changes.empty()) return {};
    return changes.back().lines;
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
        for (const ScreenChange& change : changes) {
            if (change.reception >= receptions.size()) break;
            const PageReception& reception = receptions[change.reception];
            const StreamMs at = timing.fromHeader ? reception.beganMs : reception.completedMs;
            timed.push_back({at + timing.shiftMs, reception.modulePts, change.lines});
        }
    }
    return MakeCues(timed, timing.maxDurationMs, clock.EndMs() + timing.shiftMs, timing.clipping);
}

}  // namespace ttx::tool
