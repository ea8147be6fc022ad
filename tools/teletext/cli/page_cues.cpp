// One subtitle page's cues.
#include "tools/teletext/cli/page_cues.h"

#include <cstdlib>

#include "charsets/language_selection.h"
#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {

// Turns the PES of one subtitle page into timed cues through one of two collectors, fixed at
// construction: one works from the page's screen cells, the other from the subtitle texts in the
// host's events. Feed passes each PES to the collector in use; Of and TakeComplete then ask it for
// cues, shifted by what ShiftMs works out from that collector's clock. The options are held by
// reference, so the CueOptions must outlive the object.
PageCues::PageCues(std::int32_t number, const CueOptions& cueOptions)
    : page(number), options(cueOptions) {
    // One of the two optionals is filled here and the other stays empty for good. The other
    // methods test screen alone and then use messages unchecked, so this must hold.
    if (cueOptions.fromScreen) {
        screen.emplace(number);
    } else {
        messages.emplace(number);
    }
}

void PageCues::Feed(std::span<const std::uint8_t> pes) {
    if (screen) {
        screen->Feed(pes);
    } else {
        messages->Feed(pes);
    }
}

std::int64_t PageCues::ShiftMs() const {
    // PTS ticks run at 90 kHz, so dividing by 90 gives milliseconds: a first PTS of 900000 adds
    // 10000 ms. Until a PTS has come it counts as 0.
    return options.offsetMs +
           (options.absolute ? static_cast<std::int64_t>(Clock().FirstPts().value_or(0) / 90) : 0);
}

std::vector<Cue> PageCues::Of(HostEvents& events, const std::string& language,
                              CueClipping* clipping) {
    const CueTiming timing{options.fromHeader, ShiftMs(), options.maxDurationMs, clipping};
    if (screen) return screen->Cues(timing);
    return messages->Cues(events.Subtitles(), IsEnglishLanguage(language.c_str()), timing);
}

std::vector<Cue> PageCues::TakeComplete(HostEvents& events, const std::string& language) {
    // With --absolute every time waits for the stream's first PTS.
    if (options.absolute && !Clock().FirstPts()) return {};
    const CueTiming timing{options.fromHeader, ShiftMs(), options.maxDurationMs, nullptr};
    auto complete = screen ? screen->TakeComplete(timing)
                           : messages->TakeComplete(events.TakeSubtitles(),
                                                    IsEnglishLanguage(language.c_str()), timing);
    // Of leaves this count alone; only cues handed out here add to it.
    taken += complete.size();
    return complete;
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
        // The sign goes into the words and llabs into the number, so a stepMs of -2500 reads as a
        // step back of 2.5 s. The place is shifted by ShiftMs as the cues are, so it can be found
        // among them.
        Warn(where + ": the PTS " + (jump.stepMs < 0 ? "steps back by " : "jumps ahead by ") +
             SecondsText(static_cast<double>(std::llabs(jump.stepMs)) / 1000, 3) + " s at " +
             SecondsText(static_cast<double>(jump.atMs + ShiftMs()) / 1000, 3) +
             " s: a new timeline starts there");
    }
}

}  // namespace ttx::tool
