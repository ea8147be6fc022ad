// Subtitle cues from the texts the module sent, on the stream time of the
// subtitle clock: each cue ends when the next one starts, after a maximum,
// or at the end of the stream, whichever comes first; and written as SubRip,
// WebVTT or JSON.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/teletext/subtitles/cue_lines.h"

namespace ttx::tool {

struct TimedText {
    std::int64_t startMs = 0;    // may be negative after an --offset
    std::int64_t pts = 0;        // as the module sent it, 90 kHz
    std::vector<CueLine> lines;  // as shown; none: the screen goes blank
};

struct Cue {
    std::uint64_t startMs = 0;
    std::uint64_t endMs = 0;
    std::int64_t pts = 0;
    std::vector<CueLine> lines;  // none empty
};

// Texts in the order sent. A text without lines ends the cue before it and
// starts none; a cue that would end before 0 is left out, and one that
// starts before 0 starts at 0. Starts never go back, and no cue is empty:
// a text at or before the one before it starts a millisecond after it.
std::vector<Cue> MakeCues(const std::vector<TimedText>& texts, std::uint64_t maxDurationMs,
                          std::int64_t streamEndMs);

enum class CueFormat { srt, vtt, json };

// What every cue of a run shares, for JSON.
struct CueSource {
    std::int32_t page = 0;
    std::uint16_t pid = 0;
    std::string language;
};

// The file for one page's cues: pattern with {page}, {pid} (as 0x0241) and
// {lang} ("und" when there is none) replaced, each wherever it occurs.
std::string CueFileName(std::string pattern, const CueSource& source);

void WriteCues(std::ostream& out, const std::vector<Cue>& cues, CueFormat format,
               const CueSource& source);

}  // namespace ttx::tool
