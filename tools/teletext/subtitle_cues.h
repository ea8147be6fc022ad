// Subtitle cues from the texts the module sent: each text starts at its
// PTS (ISO/IEC 13818-1, 90 kHz, 33 bits) relative to the first PTS of the
// recording, and ends when the next text starts or after a maximum.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "teletext/subtitle_text.h"

namespace ttx::tool {

struct Cue {
    std::uint64_t startMs = 0;
    std::uint64_t endMs = 0;
    std::vector<std::string> lines;  // UTF-8, trimmed, control codes dropped; none empty
};

// Milliseconds from `first` to `pts` going forward, across the 33-bit wrap.
std::uint64_t PtsDistanceMs(std::uint64_t first, std::uint64_t pts);

// The lines of a text as a viewer reads them.
std::vector<std::string> CueLines(const SubtitleText& text);

// A text without lines ends the cue before it and starts none.
std::vector<Cue> MakeCues(const std::vector<SubtitleText>& texts, std::uint64_t firstPts,
                          std::uint64_t maxDurationMs);

enum class CueFormat { srt, vtt, json };

void WriteCues(std::ostream& out, const std::vector<Cue>& cues, CueFormat format);

}  // namespace ttx::tool
