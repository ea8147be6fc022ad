// Making subtitle cues, and writing them in the format asked for.
#include "tools/teletext/subtitles/subtitle_cues.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "tools/teletext/subtitles/cue_formats.h"
#include "tools/teletext/text/pid_text.h"

namespace ttx::tool {

// Turns timed texts into cues and passes them to the writer of the chosen format. CueMaker holds
// at most one open cue: Add brings its end in to the next text's start and completes it when
// another cue opens, and End completes the last one. MakeCues runs a maker over a whole list, and
// WriteCues writes a file as a single part.
CueMaker::CueMaker(std::uint64_t maxDurationMs, std::int64_t streamEndMs)
    : maxDuration(static_cast<std::int64_t>(maxDurationMs)), streamEnd(streamEndMs) {}

void CueMaker::Add(const TimedText& text, std::vector<Cue>& complete) {
    // Keeps starts strictly rising: after a start at 1000, a text at 990 starts at 1001. The first
    // text keeps its own start, even a negative one.
    const std::int64_t at = lastStart ? std::max(text.startMs, *lastStart + 1) : text.startMs;
    if (open && static_cast<std::int64_t>(open->endMs) > at) {
        // The end is unsigned, so a negative start is raised to 0 instead of wrapping. The cue
        // then runs from 0 to 0, and Complete counts it as left out.
        open->endMs = static_cast<std::uint64_t>(std::max<std::int64_t>(at, 0));
    }
    lastStart = at;
    // The cue just shortened stays open until a later cue or End completes it; later starts are
    // higher, so they cannot change its end.
    if (text.lines.empty()) return;
    // The stream's end bounds a cue; one that starts there shows a frame.
    const std::int64_t end = std::min(at + maxDuration, std::max(streamEnd, at + shortestCueMs));
    if (end <= 0) {
        ++clipped.leftOut;
        return;
    }
    Complete(complete);
    // The stored start is clipped at 0, so openAt keeps the real one for End's bound and for the
    // counts in Complete.
    open = Cue{static_cast<std::uint64_t>(std::max<std::int64_t>(at, 0)),
               static_cast<std::uint64_t>(end), text.pts, text.lines};
    openAt = at;
}

void CueMaker::End(std::int64_t streamEndMs, std::vector<Cue>& complete) {
    if (!open) return;
    // As Add bounds a cue by an end known from the start.
    const std::int64_t bound = std::max(streamEndMs, openAt + shortestCueMs);
    if (bound <= 0) {
        ++clipped.leftOut;
        open.reset();
        return;
    }
    if (static_cast<std::int64_t>(open->endMs) > bound) {
        open->endMs = static_cast<std::uint64_t>(bound);
    }
    Complete(complete);
}

void CueMaker::Complete(std::vector<Cue>& complete) {
    if (!open) return;
    // A cue shorter than a frame was never on screen; one the shift cut so
    // short counts as left out.
    const bool tooShort = static_cast<std::int64_t>(open->endMs - open->startMs) < shortestCueMs;
    // A cue from -30 to 20 has 20 ms left after clipping and is left out; one from -30 to 100 is
    // kept and counted as cut. A short cue that started at 0 or later is dropped without being
    // counted.
    if (openAt < 0) ++(tooShort ? clipped.leftOut : clipped.cut);
    if (!tooShort) complete.push_back(std::move(*open));
    open.reset();
}

std::vector<Cue> MakeCues(const std::vector<TimedText>& texts, std::uint64_t maxDurationMs,
                          std::int64_t streamEndMs, CueClipping* clipping) {
    // The maker already bounds each cue by streamEndMs, so the End that follows only completes the
    // open one.
    return MakeCues(CueMaker(maxDurationMs, streamEndMs), texts, streamEndMs, clipping);
}

// The maker is taken by value, so a caller that passes a copy can go on adding texts to its own,
// whose open cue is untouched.
std::vector<Cue> MakeCues(CueMaker maker, const std::vector<TimedText>& texts,
                          std::int64_t streamEndMs, CueClipping* clipping) {
    std::vector<Cue> cues;
    for (const TimedText& text : texts) maker.Add(text, cues);
    maker.End(streamEndMs, cues);
    if (clipping != nullptr) *clipping = maker.Clipping();
    return cues;
}

std::string CueFileName(std::string pattern, const CueSource& source) {
    const std::pair<std::string, std::string> fields[] = {
        {"{page}", std::to_string(source.page)},
        {"{pid}", PidText(source.pid)},
        {"{lang}", source.language.empty() ? "und" : source.language},
    };
    for (const auto& [field, value] : fields) {
        // The search resumes after the inserted value, so a value that contains its own field name
        // cannot loop forever.
        for (auto at = pattern.find(field); at != std::string::npos;
             at = pattern.find(field, at + value.size())) {
            pattern.replace(at, field.size(), value);
        }
    }
    return pattern;
}

std::string CueTimestamp(std::uint64_t ms, char fractionSeparator) {
    char text[32];
    // Hours are not wrapped at a day and take more digits when needed; 3661005 ms gives 01:01:01
    // and a fraction of 005.
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu%c%03llu",
                  static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>(ms / 60000 % 60),
                  static_cast<unsigned long long>(ms / 1000 % 60), fractionSeparator,
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

std::string_view ColourHex(Colour colour) {
    // A colour's code has red in bit 0, green in bit 1 and blue in bit 2.
    static constexpr std::string_view hex[] = {"#000000", "#FF0000", "#00FF00", "#FFFF00",
                                               "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};
    // The mask keeps the index inside the table; yellow is code 3, red and green together.
    return hex[static_cast<std::size_t>(colour) & 7];
}

std::string_view ColourName(Colour colour) {
    static constexpr std::string_view names[] = {"black", "red",     "green", "yellow",
                                                 "blue",  "magenta", "cyan",  "white"};
    return names[static_cast<std::size_t>(colour) & 7];
}

void WriteCues(std::ostream& out, const std::vector<Cue>& cues, CueFormat format,
               const CueSource& source, const CueWriteOptions& options) {
    // The default part starts at index 0 and has both the opening and the closing.
    WriteCuePart(out, cues, format, source, options, {});
}

void WriteCuePart(std::ostream& out, std::span<const Cue> cues, CueFormat format,
                  const CueSource& source, const CueWriteOptions& options, const CuePart& part) {
    switch (format) {
        case CueFormat::srt:
            return WriteSrtCues(out, cues, options, part);
        case CueFormat::vtt:
            return WriteVttCues(out, cues, options, part);
        case CueFormat::ass:
            return WriteAssCues(out, cues, options, part);
        case CueFormat::ttml:
            return WriteTtmlCues(out, cues, source, options, part);
        case CueFormat::json:
            return WriteJsonCues(out, cues, source, part);
    }
}

// For TTML this is the text WriteTtmlCues writes when part.closing is set, so a file needs one or
// the other, not both.
std::string_view CueClosing(CueFormat format) {
    switch (format) {
        case CueFormat::json:
            return "\n]\n";
        case CueFormat::ttml:
            return ttmlClosing;
        default:
            return {};
    }
}

}  // namespace ttx::tool
