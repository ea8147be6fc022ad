// One subtitle page's cues for `subs`: from the page as the screen showed it
// at each of its arrivals, or from the module's subtitle texts, on the
// page's subtitle clock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/teletext/cli/subs_writer.h"
#include "tools/teletext/hosting/host_events.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/subtitles/screen_cues.h"

namespace ttx::tool {

class PageCues {
  public:
    PageCues(std::int32_t page, const CueOptions& cueOptions);

    std::int32_t Page() const { return page; }
    // The text comes from the page on screen, fetched at each arrival.
    bool FromScreen() const { return screen.has_value(); }

    // The data thread: each PES as the module gets it.
    void Feed(std::span<const std::uint8_t> pes);
    // The host window's thread, with the screen's text: the page's next
    // arrival, with the cells GetPage gave for it and their letters' source.
    void Arrived(std::span<const std::uint16_t, 1200> cells, const CharacterChoice& choice) {
        screen->Arrived(cells, choice);
    }

    const SubtitleClock& Clock() const { return screen ? screen->Clock() : messages->Clock(); }

    // What every time is shifted by: --offset, and with --absolute the
    // stream's first PTS.
    std::int64_t ShiftMs() const;

    // language: the channel's, whose English texts are written as they came.
    // clipping: when given, what --offset did to cues before 0, those taken
    // too. The cues after those TakeComplete gave.
    std::vector<Cue> Of(HostEvents& events, const std::string& language,
                        CueClipping* clipping = nullptr);
    // On a live input, the data thread: the cues completed since the last
    // call, each given once; what made them is forgotten.
    std::vector<Cue> TakeComplete(HostEvents& events, const std::string& language);
    // The cues TakeComplete gave.
    std::size_t Taken() const { return taken; }

    // Under -v: the subsets the tool read the page's letters with.
    void NoteLetters(const std::string& where);
    // What the PTS did, on stderr.
    void WarnOfJumps(const std::string& where) const;

  private:
    std::int32_t page;
    const CueOptions& options;
    std::optional<ScreenCues> screen;
    std::optional<MessageCues> messages;
    std::size_t taken = 0;
};

}  // namespace ttx::tool
