// Subtitle cues from the page as the screen showed it: at each arrival of
// the subtitle page the host fetches the page from the module, and what was
// on screen after that reception (its rows, and those of earlier receptions
// that its header did not erase) is the text from the reception's time on.
// The stream is read twice beside the module, for the times of the
// receptions (SubtitleClock) and for what each brought (ReceptionReader);
// the n-th arrival is the n-th reception of both. Only the receptions that
// changed the screen are kept, and with a bound only the latest of them, so
// that a server on a live stream keeps its memory; a live writer takes the
// complete cues as they come, and what made them is forgotten.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "tools/teletext/screen/page_screen.h"
#include "tools/teletext/screen/reception_reader.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/subtitles/subtitle_clock.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {

class ScreenCues {
  public:
    // keptChanges: how many of the screen's latest changes are kept for the
    // cues; 0 for every one.
    explicit ScreenCues(std::int32_t page, std::size_t keptChanges = 0);

    // The data thread: each PES as the module gets it, before it gets it.
    void Feed(std::span<const std::uint8_t> pes);

    // The host window's thread: the page's next arrival, with the cells
    // that GetPage gave for it and where their letters come from, which the
    // module's page table decides and so is the same for every arrival.
    void Arrived(std::span<const std::uint16_t, 1200> cells, const CharacterChoice& choice);

    // The data thread, or any thread that keeps Feed from running meanwhile:
    // the cues of the receptions arrived so far, after those that
    // TakeComplete gave.
    std::vector<Cue> Cues(const CueTiming& timing);
    // For a live run, on the data thread: the cues completed since the last
    // call, which no later reception changes, each given once. What made
    // them (the screen's changes, the clock's receptions) is forgotten, so
    // that the run keeps only what the cues to come need. timing: the same
    // at every call, and at the Cues that ends the run.
    std::vector<Cue> TakeComplete(const CueTiming& timing);
    // The screen's changes kept for the cues to come.
    std::size_t KeptChanges();
    // Any thread: the lines on screen after the last arrival; none before
    // the first.
    std::vector<CueLine> LinesOnScreen();

    const SubtitleClock& Clock() const { return clock; }
    // The receptions that have arrived.
    std::size_t Arrivals();
    // The designations whose letters the tool gave the receptions that
    // arrived, where the module's table did not give them.
    std::set<CharacterDesignation> Designations();

  private:
    SubtitleClock clock;
    ReceptionReader reader;
    std::mutex mutex;
    // Read and not yet arrived, oldest first.
    std::deque<ReceptionFacts> pending;
    // From the first arrival on.
    std::optional<PageScreen> screen;
    std::set<CharacterDesignation> designations;
    struct ScreenChange {
        std::size_t reception = 0;   // its index among the clock's receptions
        std::vector<CueLine> lines;  // on screen after it
    };
    // The mutex held: the stream times of the changes whose reception the
    // clock has, oldest first.
    std::vector<TimedText> TimedChanges(const CueTiming& timing) const;

    // The receptions whose screen differs from the one before, oldest first,
    // after those TakeComplete took.
    std::deque<ScreenChange> changes;
    std::vector<CueLine> shownLines;  // after the last change
    // The data thread: from TakeComplete's first call on, the cues made of
    // the changes it took, whose last may still change.
    std::optional<CueMaker> taken;
    std::size_t keptChanges;
    std::size_t arrivals = 0;
};

}  // namespace ttx::tool
