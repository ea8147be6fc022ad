// The cues of the subtitle texts the module sent, timed by the subtitle
// clock: each text starts when the reception of the page it came from was
// on air.
#pragma once

#include <cstdint>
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

}  // namespace ttx::tool
