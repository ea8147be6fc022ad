// Subtitle texts on the subtitle clock, made into cues.
#include "tools/teletext/subtitles/clocked_cues.h"

#include "tools/teletext/subtitles/screen_text.h"

namespace ttx::tool {

std::vector<Cue> ClockedCues(const SubtitleClock& clock, const std::vector<SubtitleText>& texts,
                             bool english, const CueTiming& timing) {
    const auto receptions = clock.Match(texts);
    std::vector<TimedText> timed;
    StreamMs at = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (const PageReception* reception = receptions[i]) {
            at = timing.fromHeader ? reception->beganMs : reception->completedMs;
        }
        std::vector<CueLine> lines;
        for (std::string& line : ScreenLines(texts[i], english)) {
            lines.push_back(PlainLine(std::move(line)));
        }
        timed.push_back({at + timing.shiftMs, texts[i].pts, std::move(lines)});
    }
    return MakeCues(timed, timing.maxDurationMs, clock.EndMs() + timing.shiftMs, timing.clipping);
}

}  // namespace ttx::tool
