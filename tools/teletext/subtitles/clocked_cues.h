// The cues of the subtitle texts the module sent, timed by the subtitle
// clock: each text starts when the reception of the page it came from was
// on air.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "teletext/subtitle_text.h"
#include "tools/teletext/subtitles/subtitle_clock.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {

struct CueTiming {
    bool fromHeader = true;    // from the page's header; else from its completion
    std::int64_t shiftMs = 0;  // added to every time, the stream's end too
    std::uint64_t maxDurationMs = 0;
    CueClipping* clipping = nullptr;  // when given, what the shift did before 0
};

// texts: in the order sent. One that matches no reception keeps the time of
// the one before. english: as ScreenLines takes it.
std::vector<Cue> ClockedCues(const SubtitleClock& clock, const std::vector<SubtitleText>& texts,
                             bool english, const CueTiming& timing);

// ClockedCues with a clock of its own, for a run that may be live: a live
// writer hands it the texts as they come and takes the cues they complete,
// and the receptions no text to come can match are forgotten, so that the
// run keeps only the texts since the last take.
class MessageCues {
  public:
    explicit MessageCues(std::int32_t page) : clock(page) {}

    // The data thread: each PES, before the module gets it.
    void Feed(std::span<const std::uint8_t> pes) { clock.Feed(pes); }
    const SubtitleClock& Clock() const { return clock; }

    // The texts that came since the last call: the cues they completed,
    // each given once. timing: the same at every call, and at the Cues that
    // ends the run.
    std::vector<Cue> TakeComplete(const std::vector<SubtitleText>& texts, bool english,
                                  const CueTiming& timing);
    // The texts that came after those TakeComplete took: the cues after
    // those it gave, up to the stream's end; ClockedCues's when it took none.
    std::vector<Cue> Cues(const std::vector<SubtitleText>& texts, bool english,
                          const CueTiming& timing) const;

  private:
    SubtitleClock clock;
    // Where the texts taken left the matching off.
    std::size_t nextReception = 0;
    StreamMs lastMs = 0;
    std::optional<CueMaker> taken;
};

}  // namespace ttx::tool
