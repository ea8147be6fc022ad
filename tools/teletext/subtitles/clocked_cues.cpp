// Subtitle texts on the subtitle clock, made into cues.
#include "tools/teletext/subtitles/clocked_cues.h"

#include "tools/teletext/subtitles/screen_text.h"

namespace ttx::tool {
namespace {

// Each text at the time of the reception it came from, the search for
// which starts at next; at: the time of the last text before them.
std::vector<TimedText> TimedTexts(const SubtitleClock& clock,
                                  const std::vector<SubtitleText>& texts, bool english,
                                  const CueTiming& timing, std::size_t& next, StreamMs& at) {
    const auto receptions = clock.Match(texts, next);
    std::vector<TimedText> timed;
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
    return timed;
}

}  // namespace

std::vector<Cue> ClockedCues(const SubtitleClock& clock, const std::vector<SubtitleText>& texts,
                             bool english, const CueTiming& timing) {
    std::size_t next = 0;
    StreamMs at = 0;
    const auto timed = TimedTexts(clock, texts, english, timing, next, at);
    return MakeCues(timed, timing.maxDurationMs, clock.EndMs() + timing.shiftMs, timing.clipping);
}

std::vector<Cue> MessageCues::TakeComplete(const std::vector<SubtitleText>& texts, bool english,
                                           const CueTiming& timing) {
    const auto timed = TimedTexts(clock, texts, english, timing, nextReception, lastMs);
    // The texts to come search on from the last match.
    clock.ForgetReceptionsBefore(nextReception);
    if (!taken) taken.emplace(timing.maxDurationMs);
    std::vector<Cue> complete;
    for (const TimedText& text : timed) taken->Add(text, complete);
    return complete;
}

std::vector<Cue> MessageCues::Cues(const std::vector<SubtitleText>& texts, bool english,
                                   const CueTiming& timing) const {
    if (!taken) return ClockedCues(clock, texts, english, timing);
    std::size_t next = nextReception;
    StreamMs at = lastMs;
    const auto timed = TimedTexts(clock, texts, english, timing, next, at);
    // On from what TakeComplete made, as ScreenCues::Cues goes on.
    return MakeCues(*taken, timed, clock.EndMs() + timing.shiftMs, timing.clipping);
}

}  // namespace ttx::tool
