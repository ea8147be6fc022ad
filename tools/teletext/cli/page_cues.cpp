// One subtitle page's cues.
#include "tools/teletext/cli/page_cues.h"

#include <algorithm>
#include <cstdlib>

#include "charsets/language_selection.h"
#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {

PageCues::PageCues(std::int32_t number, const CueOptions& cueOptions)
    : page(number), options(cueOptions) {
    if (cueOptions.fromScreen) {
        screen.emplace(number);
    } else {
        clock.emplace(number);
    }
}

void PageCues::Feed(std::span<const std::uint8_t> pes) {
    if (screen) {
        screen->Feed(pes);
    } else {
        clock->Feed(pes);
    }
}

std::int64_t PageCues::ShiftMs() const {
    return options.offsetMs +
           (options.absolute ? static_cast<std::int64_t>(Clock().FirstPts().value_or(0) / 90) : 0);
}

std::vector<Cue> PageCues::Of(HostEvents& events, const std::string& language,
                              CueClipping* clipping) {
    const CueTiming timing{options.fromHeader, ShiftMs(), options.maxDurationMs, clipping};
    if (screen) return screen->Cues(timing);
    auto cues =
        ClockedCues(*clock, events.Subtitles(), IsEnglishLanguage(language.c_str()), timing);
    cues.erase(cues.begin(),
               cues.begin() + static_cast<std::ptrdiff_t>(std::min(taken, cues.size())));
    return cues;
}

std::vector<Cue> PageCues::TakeComplete(HostEvents& events, const std::string& language) {
    // With --absolute every time waits for the stream's first PTS.
    if (options.absolute && !Clock().FirstPts()) return {};
    if (screen) {
        auto complete =
            screen->TakeComplete({options.fromHeader, ShiftMs(), options.maxDurationMs, nullptr});
        taken += complete.size();
        return complete;
    }
    // The module's texts are all kept: the cues are made again, and those
    // before the last, which the texts after them have ended, are complete.
    std::vector<Cue> cues = Of(events, language);
    if (!cues.empty()) cues.pop_back();
    taken += cues.size();
    return cues;
}

void PageCues::NoteLetters(const std::string& where) {
    if (!screen || !Verbose()) return;
    std::string names;
    for (const CharacterDesignation designation : screen->Designations()) {
        names += (names.empty() ? "" : ", ") + SubsetName(designation);
    }
    if (!names.empty()) Note(where + ": letters of the national subset " + names);
}

void PageCues::WarnOfJumps(const std::string& where) const {
    for (const PtsJump& jump : Clock().Jumps()) {
        Warn(where + ": the PTS " + (jump.stepMs < 0 ? "steps back by " : "jumps ahead by ") +
             SecondsText(static_cast<double>(std::llabs(jump.stepMs)) / 1000, 3) + " s at " +
             SecondsText(static_cast<double>(jump.atMs + ShiftMs()) / 1000, 3) +
             " s: a new timeline starts there");
    }
}

}  // namespace ttx::tool
