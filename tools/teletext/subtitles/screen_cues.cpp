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
    if (lines == shownLines) return;
    shownLines = lines;
    changes.push_back({reception, std::move(lines)});
    if (keptChanges != 0 && changes.size() > keptChanges) changes.pop_front();
}

std::size_t ScreenCues::Arrivals() {
    std::lock_guard lock(mutex);
    return arrivals;
}

std::vector<CueLine> ScreenCues::LinesOnScreen() {
    std::lock_guard lock(mutex);
    return shownLines;
}

std::size_t ScreenCues::KeptChanges() {
    std::lock_guard lock(mutex);
    return changes.size();
}

std::set<CharacterDesignation> ScreenCues::Designations() {
    std::lock_guard lock(mutex);
    return designations;
}

std::vector<TimedText> ScreenCues::TimedChanges(const CueTiming& timing) const {
    std::vector<TimedText> timed;
    for (const ScreenChange& change : changes) {
        const PageReception* reception = clock.Reception(change.reception);
        if (reception == nullptr) break;
        const StreamMs at = timing.fromHeader ? reception->beganMs : reception->completedMs;
        timed.push_back({at + timing.shiftMs, reception->modulePts, change.lines});
    }
    return timed;
}

std::vector<Cue> ScreenCues::Cues(const CueTiming& timing) {
    std::vector<TimedText> timed;
    {
        std::lock_guard lock(mutex);
        timed = TimedChanges(timing);
    }
    const std::int64_t streamEnd = clock.EndMs() + timing.shiftMs;
    if (!taken) return MakeCues(timed, timing.maxDurationMs, streamEnd, timing.clipping);
    // On from what TakeComplete made: the same cues as MakeCues over every
    // change, as the stream's end comes after every change's time.
    return MakeCues(*taken, timed, streamEnd, timing.clipping);
}

std::vector<Cue> ScreenCues::TakeComplete(const CueTiming& timing) {
    std::vector<TimedText> timed;
    {
        std::lock_guard lock(mutex);
        timed = TimedChanges(timing);
        changes.erase(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(timed.size()));
        // The changes kept, and those to come, need none of the receptions
        // before theirs.
        clock.ForgetReceptionsBefore(changes.empty() ? arrivals : changes.front().reception);
    }
    if (!taken) taken.emplace(timing.maxDurationMs);
    std::vector<Cue> complete;
    for (const TimedText& text : timed) taken->Add(text, complete);
    return complete;
}

}  // namespace ttx::tool
