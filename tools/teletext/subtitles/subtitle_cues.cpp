// Making and writing subtitle cues.
#include "tools/teletext/subtitles/subtitle_cues.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "tools/teletext/text/json_writer.h"
#include "tools/teletext/text/pid_text.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {
namespace {

std::string Timestamp(std::uint64_t ms, char fractionSeparator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu%c%03llu",
                  static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>(ms / 60000 % 60),
                  static_cast<unsigned long long>(ms / 1000 % 60), fractionSeparator,
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

}  // namespace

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

namespace {

void WriteJson(std::ostream& out, const std::vector<Cue>& cues, const CueSource& source) {
    JsonWriter json(out);
    json.BeginArray(JsonLayout::lines);
    for (const Cue& cue : cues) {
        json.BeginObject(JsonLayout::spaced);
        json.Key("start").RawNumber(MillisecondsText(cue.startMs));
        json.Key("end").RawNumber(MillisecondsText(cue.endMs));
        json.Key("pts").Number(cue.pts);
        json.Key("page").Number(source.page);
        json.Key("pid").Number(source.pid);
        json.Key("language").String(source.language);
        json.Key("lines").BeginArray(JsonLayout::spaced);
        for (const CueLine& line : cue.lines) json.String(line.Text());
        json.End();
        json.End();
    }
    json.End();
    out << '\n';
}

// SubRip numbers its cues and puts a comma before the milliseconds.
void WriteText(std::ostream& out, const std::vector<Cue>& cues, CueFormat format) {
    if (format == CueFormat::vtt) out << "WEBVTT\n\n";
    const char separator = format == CueFormat::srt ? ',' : '.';
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const Cue& cue = cues[i];
        if (format == CueFormat::srt) out << i + 1 << '\n';
        out << Timestamp(cue.startMs, separator) << " --> " << Timestamp(cue.endMs, separator)
            << '\n';
        for (const CueLine& line : cue.lines) out << line.Text() << '\n';
        out << '\n';
    }
}

}  // namespace

void WriteCues(std::ostream& out, const std::vector<Cue>& cues, CueFormat format,
               const CueSource& source) {
    if (format == CueFormat::json) {
        WriteJson(out, cues, source);
    } else {
        WriteText(out, cues, format);
    }
}

}  // namespace ttx::tool
