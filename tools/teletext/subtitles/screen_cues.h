// Subtitle cues from the page as the screen showed it: at each arrival of
// the subtitle page the host fetches the page from the module, and what was
// on screen after that reception (its rows, and those of earlier receptions
// that its header did not erase) is the text from the reception's time on.
// The stream is read twice beside the module, for the times of the
// receptions (SubtitleClock) and for what each brought (ReceptionReader);
// the n-th arrival is the n-th reception of both.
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
    explicit ScreenCues(std::int32_t page);

    // The data thread: each PES as the module gets it, before it gets it.
    void Feed(std::span<const std::uint8_t> pes);

    // The host window's thread: the page's next arrival, with the cells
    // that GetPage gave for it and where their letters come from, which the
    // module's page table decides and so is the same for every arrival.
    void Arrived(std::span<const std::uint16_t, 1200> cells, const CharacterChoice& choice);

    // The data thread: the cues of the receptions arrived so far.
    std::vector<Cue> Cues(const CueTiming& timing);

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
    // By reception: the lines on screen after it.
    std::vector<std::vector<CueLine>> shown;
};

}  // namespace ttx::tool
