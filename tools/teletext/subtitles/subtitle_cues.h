// Subtitle cues from the texts the module sent, on the stream time of the
// subtitle clock: each cue ends when the next one starts, after a maximum,
// or at the end of the stream, whichever comes first; and written as SubRip,
// WebVTT, ASS, TTML (EBU-TT-D) or JSON, with the colours and places of their
// lines.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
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

// The shortest a cue lasts: a frame of 25 Hz video. A text that the next
// replaces sooner was never on screen.
inline constexpr std::int64_t shortestCueMs = 40;

// What an offset that moved cues before 0 did to them.
struct CueClipping {
    std::size_t leftOut = 0;  // ended before 0
    std::size_t cut = 0;      // started before 0 and now start at 0
};

// Texts in the order sent. A text without lines ends the cue before it and
// starts none; a cue ends at the stream's end at the latest, or a frame
// after its start where it starts there or later; one that would end before
// 0 is left out, and one that starts before 0 starts at 0, each counted in
// clipping when given. Starts never go back: a text at or before the one
// before it starts a millisecond after it; a cue shorter than a frame is
// left out.
std::vector<Cue> MakeCues(const std::vector<TimedText>& texts, std::uint64_t maxDurationMs,
                          std::int64_t streamEndMs, CueClipping* clipping = nullptr);

// MakeCues a text at a time, for a live stream: a cue is complete, and
// never changes again, once the next one has started; the one still open
// is ended by the stream's end. Fed the same texts, it gives MakeCues's
// cues, in order, as long as no text starts after the stream's end (a
// stream time read before the text came cannot be).
class CueMaker {
  public:
    // streamEndMs: where the stream ends, when known from the start, which
    // bounds every cue as MakeCues's does.
    explicit CueMaker(std::uint64_t maxDurationMs,
                      std::int64_t streamEndMs = std::numeric_limits<std::int64_t>::max());

    // The next text; a cue it completed is added to complete.
    void Add(const TimedText& text, std::vector<Cue>& complete);
    // The stream ended at streamEndMs: the open cue is added to complete,
    // unless it was too short.
    void End(std::int64_t streamEndMs, std::vector<Cue>& complete);
    // What the shift did to the cues completed so far.
    const CueClipping& Clipping() const { return clipped; }

  private:
    void Complete(std::vector<Cue>& complete);

    std::int64_t maxDuration;
    std::int64_t streamEnd;
    std::optional<std::int64_t> lastStart;
    std::optional<Cue> open;  // the last cue made, whose end the next text may bring in
    std::int64_t openAt = 0;  // its start before the clipping at 0
    CueClipping clipped;
};

// MakeCues on from a maker that took the texts before these: the cues of the
// texts and of the one it still has open, ended at streamEndMs; clipping,
// when given, counts those it took too.
std::vector<Cue> MakeCues(CueMaker maker, const std::vector<TimedText>& texts,
                          std::int64_t streamEndMs, CueClipping* clipping);

enum class CueFormat { srt, vtt, ass, ttml, json };

// How the cues are written, beyond their format.
struct CueWriteOptions {
    // No colour markup: every run as the white text on black of a plain
    // subtitle. Places and sizes stay. JSON, which is data, keeps its colours.
    bool plain = false;
};

// What every cue of a run shares, for JSON and the language of TTML.
struct CueSource {
    std::int32_t page = 0;
    std::uint16_t pid = 0;
    std::string language;
};

// The file for one page's cues: pattern with {page}, {pid} (as 0x0241) and
// {lang} ("und" when there is none) replaced, each wherever it occurs.
std::string CueFileName(std::string pattern, const CueSource& source);

// The whole file of the cues.
void WriteCues(std::ostream& out, const std::vector<Cue>& cues, CueFormat format,
               const CueSource& source, const CueWriteOptions& options = {});

// A part of a file of cues, for a live writer that writes them as they come:
// the parts written one after the other make the file that WriteCues writes
// for all their cues.
struct CuePart {
    std::size_t first = 0;  // the file's index of the part's first cue
    bool opening = true;    // with what goes before the first cue (only with first 0)
    bool closing = true;    // with what goes after the last
};
void WriteCuePart(std::ostream& out, std::span<const Cue> cues, CueFormat format,
                  const CueSource& source, const CueWriteOptions& options, const CuePart& part);

// The text that ends each file of the format after its last cue (JSON's
// closing bracket, TTML's closing tags), empty for formats without one.
std::string_view CueClosing(CueFormat format);

}  // namespace ttx::tool
