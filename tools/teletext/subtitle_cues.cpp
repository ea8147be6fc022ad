// Making and writing subtitle cues.
#include "tools/teletext/subtitle_cues.h"

#include <algorithm>
#include <cstdio>

#include "tools/teletext/json_text.h"
#include "tools/teletext/utf8.h"

namespace ttx::tool {
namespace {

// Turns subtitle texts into timed cues and prints them as SRT, WebVTT or JSON. MakeCues places
// each text by its PTS distance from the first PTS, takes its readable lines from CueLines and
// cuts the previous cue short where the next text begins. WriteCues then formats the finished
// list, using Timestamp for SRT and WebVTT and Seconds for JSON.
constexpr std::uint64_t ptsWrap = 1ull << 33;
constexpr std::uint64_t ticksPerMs = 90;

// Hours are not wrapped, so they grow past two digits after 99; 3723004 ms with a comma gives
// 01:02:03,004.
std::string Timestamp(std::uint64_t ms, char fractionSeparator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu%c%03llu",
                  static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>(ms / 60000 % 60),
                  static_cast<unsigned long long>(ms / 1000 % 60), fractionSeparator,
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

std::string Seconds(std::uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

}  // namespace

// Unsigned subtraction keeps the difference right modulo 2^33: from 2^33 - 90 to 90 is 180 ticks,
// so 2 ms. A PTS slightly before first comes out as a distance of nearly the whole wrap, over 26
// hours.
std::uint64_t PtsDistanceMs(std::uint64_t first, std::uint64_t pts) {
    return ((pts - first) % ptsWrap + ptsWrap) % ptsWrap / ticksPerMs;
}

std::vector<std::string> CueLines(const SubtitleText& text) {
    std::vector<std::string> lines;
    for (int line = 0; line < subtitleLines; ++line) {
        std::vector<std::uint16_t> units;
        // The last unit of each line is left unread.
        for (int unit = 0; unit < subtitleLineUnits - 1; ++unit) {
            const std::uint16_t value = text.text[line * subtitleLineUnits + unit];
            // Control codes, as the identity table leaves them, are dropped.
            if (value >= 0x20) units.push_back(value);
        }
        std::string utf8 = Utf8(units);
        const auto first = utf8.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        utf8 = utf8.substr(first, utf8.find_last_not_of(' ') - first + 1);
        lines.push_back(std::move(utf8));
    }
    return lines;
}

std::vector<Cue> MakeCues(const std::vector<SubtitleText>& texts, std::uint64_t firstPts,
                          std::uint64_t maxDurationMs) {
    std::vector<Cue> cues;
    for (const SubtitleText& text : texts) {
        const std::uint64_t at = PtsDistanceMs(firstPts, static_cast<std::uint64_t>(text.pts));
        // This runs before the check for lines, so a blank text also ends the cue on screen. With
        // a maximum of 5000, a cue from 1000 ends at 3000 if a text comes then, but stays at 6000
        // if the next comes at 9000.
        if (!cues.empty() && cues.back().endMs > at)
            cues.back().endMs = std::max(at, cues.back().startMs);
        std::vector<std::string> lines = CueLines(text);
        if (lines.empty()) continue;
        cues.push_back({at, at + maxDurationMs, std::move(lines)});
    }
    return cues;
}

void WriteCues(std::ostream& out, const std::vector<Cue>& cues, CueFormat format) {
    if (format == CueFormat::vtt) out << "WEBVTT\n\n";
    if (format == CueFormat::json) out << "[";
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const Cue& cue = cues[i];
        if (format == CueFormat::json) {
            // The comma goes before every object but the first, so none trails the last.
            out << (i == 0 ? "\n" : ",\n") << "  {\"start\": " << Seconds(cue.startMs)
                << ", \"end\": " << Seconds(cue.endMs) << ", \"lines\": [";
            for (std::size_t line = 0; line < cue.lines.size(); ++line) {
                out << (line == 0 ? "" : ", ") << JsonString(cue.lines[line]);
            }
            out << "]}";
            continue;
        }
        if (format == CueFormat::srt) out << i + 1 << '\n';
        const char separator = format == CueFormat::srt ? ',' : '.';
        out << Timestamp(cue.startMs, separator) << " --> " << Timestamp(cue.endMs, separator)
            << '\n';
        for (const std::string& line : cue.lines) out << line << '\n';
        // The blank line separates this cue from the next.
        out << '\n';
    }
    // An empty list closes on the same line, as [].
    if (format == CueFormat::json) out << (cues.empty() ? "]\n" : "\n]\n");
}

}  // namespace ttx::tool
