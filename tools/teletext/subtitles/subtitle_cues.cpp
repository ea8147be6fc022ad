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

std::vector<Cue> MakeCues(const std::vector<TimedText>& texts, std::uint64_t maxDurationMs,
                          std::int64_t streamEndMs, CueClipping* clipping) {
    std::vector<Cue> cues;
    std::vector<bool> startsBeforeZero;  // by cue
    std::optional<std::int64_t> lastStart;
    const auto maxDuration = static_cast<std::int64_t>(maxDurationMs);
    CueClipping clipped;
    for (const TimedText& text : texts) {
        const std::int64_t at = lastStart ? std::max(text.startMs, *lastStart + 1) : text.startMs;
        if (!cues.empty() && static_cast<std::int64_t>(cues.back().endMs) > at) {
            cues.back().endMs = static_cast<std::uint64_t>(std::max<std::int64_t>(at, 0));
        }
        lastStart = at;
        if (text.lines.empty()) continue;
        // The stream's end bounds a cue; one that starts there shows a frame.
        const std::int64_t end =
            std::min(at + maxDuration, std::max(streamEndMs, at + shortestCueMs));
        if (end <= 0) {
            ++clipped.leftOut;
            continue;
        }
        cues.push_back({static_cast<std::uint64_t>(std::max<std::int64_t>(at, 0)),
                        static_cast<std::uint64_t>(end), text.pts, text.lines});
        startsBeforeZero.push_back(at < 0);
    }
    // A cue shorter than a frame was never on screen; one the shift cut so
    // short counts as left out.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const bool tooShort =
            static_cast<std::int64_t>(cues[i].endMs - cues[i].startMs) < shortestCueMs;
        if (startsBeforeZero[i]) ++(tooShort ? clipped.leftOut : clipped.cut);
        if (tooShort) continue;
        if (kept != i) cues[kept] = std::move(cues[i]);
        ++kept;
    }
    cues.resize(kept);
    if (clipping != nullptr) *clipping = clipped;
    return cues;
}

std::string CueFileName(std::string pattern, const CueSource& source) {
    const std::pair<std::string, std::string> fields[] = {
        {"{page}", std::to_string(source.page)},
        {"{pid}", PidText(source.pid)},
        {"{lang}", source.language.empty() ? "und" : source.language},
    };
    for (const auto& [field, value] : fields) {
        for (auto at = pattern.find(field); at != std::string::npos;
             at = pattern.find(field, at + value.size())) {
            pattern.replace(at, field.size(), value);
        }
    }
    return pattern;
}

std::string CueTimestamp(std::uint64_t ms, char fractionSeparator) {
    char text[32];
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
    return hex[static_cast<std::size_t>(colour) & 7];
}

std::string_view ColourName(Colour colour) {
    static constexpr std::string_view names[] = {"black", "red",     "green", "yellow",
                                                 "blue",  "magenta", "cyan",  "white"};
    return names[static_cast<std::size_t>(colour) & 7];
}

void WriteCues(std::ostream& out, const std::vector<Cue>& cues, CueFormat format,
               const CueSource& source, const CueWriteOptions& options) {
    switch (format) {
        case CueFormat::srt:
            return WriteSrtCues(out, cues, options);
        case CueFormat::vtt:
            return WriteVttCues(out, cues, options);
        case CueFormat::ass:
            return WriteAssCues(out, cues, options);
        case CueFormat::ttml:
            return WriteTtmlCues(out, cues, source, options);
        case CueFormat::json:
            return WriteJsonCues(out, cues, source);
    }
}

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
