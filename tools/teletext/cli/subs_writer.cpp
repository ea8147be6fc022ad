// Writing one subtitle page for `subs`.
#include "tools/teletext/cli/subs_writer.h"

#include <cstdlib>

#include "charsets/language_selection.h"
#include "tools/teletext/cli/subs_pages.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/subtitles/cue_stream.h"
#include "tools/teletext/subtitles/subtitle_clock.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {
namespace {

// Where one page's cues go: standard output, or the file that the -o
// pattern names, made once there is a cue to write, so that a page that
// gives none leaves no file behind.
class PageOutput {
  public:
    PageOutput(OutputFile* standardOutput, const CueOptions& cueOptions)
        : toStdout(standardOutput), options(cueOptions) {}

    // On a live input: writes and flushes the cues complete so far. False
    // once a write failed or the file could not be made.
    bool Update(const CueSource& source, const std::vector<Cue>& cues) {
        // The last cue may still change.
        if (!stream && cues.size() < 2) return true;
        return Start(source) && stream->Update(cues);
    }

    // Every cue, at the end of the input. Gives the exit code.
    int Finish(const CueSource& source, const std::vector<Cue>& cues) {
        if (!Start(source)) return exitBadInput;
        stream->Finish(cues);
        return toStdout != nullptr ? exitSuccess : file.Close();
    }

    // After a playback that failed: says so when it was a write to the file.
    void Abandon() {
        if (stream && toStdout == nullptr) file.Close();
    }

  private:
    bool Start(const CueSource& source) {
        if (stream) return true;
        OutputFile* output = toStdout;
        if (output == nullptr) {
            std::string error;
            if (!file.Open(CueFileName(*options.output, source), error)) {
                Fail(exitBadInput, error);
                return false;
            }
            output = &file;
        }
        stream.emplace(*output, options.format, source, CueWriteOptions{options.plain});
        return true;
    }

    OutputFile* toStdout;
    const CueOptions& options;
    OutputFile file;
    std::optional<CueStream> stream;
};

// One page's subtitle clock, fed each PES as the module gets it, and the
// cues of the page's texts on it.
class PageCues {
  public:
    PageCues(std::int32_t page, const CueOptions& cueOptions) : clock(page), options(cueOptions) {}

    void Feed(std::span<const std::uint8_t> pes) { clock.Feed(pes); }

    // What every time is shifted by: --offset, and with --absolute the
    // stream's first PTS.
    std::int64_t ShiftMs() const {
        return options.offsetMs +
               (options.absolute ? static_cast<std::int64_t>(clock.FirstPts().value_or(0) / 90)
                                 : 0);
    }

    // language: the channel's, whose English texts are written as they came.
    std::vector<Cue> Of(const std::vector<SubtitleText>& texts, const std::string& language) const {
        return ClockedCues(clock, texts, IsEnglishLanguage(language.c_str()),
                           {options.fromHeader, ShiftMs(), options.maxDurationMs});
    }

    const std::vector<PtsJump>& Jumps() const { return clock.Jumps(); }

  private:
    SubtitleClock clock;
    const CueOptions& options;
};

// Plays the page's channel, from the input or from what the first page
// kept of it. Gives the exit code.
int PlayPage(const PlayOptions& play, const Survey& survey, const ChannelOptions& options,
             PageCues& cues, SharedInput* shared, Session& session) {
    const auto watch = [&](std::span<const std::uint8_t> pes) { cues.Feed(pes); };
    if (shared != nullptr && shared->taken) {
        return PlaySpooled(play, survey, options, shared->spool, session, watch);
    }
    if (shared != nullptr) {
        session.spool = &shared->spool;
        session.spoolPids = shared->pids;
    }
    const int played = PlayChannel(play, survey, options, session, watch);
    if (shared != nullptr) {
        shared->taken = session.inputTaken;
        shared->ended = session.inputEnded;
    }
    return played;
}

std::uint32_t ArrivalsOfPage(HostEvents& events, std::int32_t page) {
    std::uint32_t arrivals = 0;
    for (const auto& [code, arrival] : events.Arrivals()) {
        if (static_cast<std::int32_t>(code / 100) == page) arrivals += arrival.count;
    }
    return arrivals;
}

void WarnOfJumps(const PageCues& cues, const std::string& where) {
    for (const PtsJump& jump : cues.Jumps()) {
        Warn(where + ": the PTS " + (jump.stepMs < 0 ? "steps back by " : "jumps ahead by ") +
             SecondsText(static_cast<double>(std::llabs(jump.stepMs)) / 1000, 3) + " s at " +
             SecondsText(static_cast<double>(jump.atMs + cues.ShiftMs()) / 1000, 3) +
             " s: a new timeline starts there");
    }
}

}  // namespace

int WritePage(const PlayOptions& play, const Survey& survey, const ChannelOptions& base,
              const SubtitlePageChoice& choice, const CueOptions& cueOptions,
              const std::string& choiceNote, SharedInput* shared, OutputFile* toStdout) {
    Session session;
    PageCues cues(choice.page, cueOptions);
    // On a live input the cues go out as they complete.
    PageOutput output(toStdout, cueOptions);
    const auto sourceOf = [&] {
        return CueSource{choice.page, session.channel.pid, session.channel.language};
    };
    session.afterBlock = [&](const PlaybackReport&) {
        return output.Update(sourceOf(),
                             cues.Of(session.host->Events().Subtitles(), session.channel.language));
    };
    const int played = PlayPage(play, survey, PageOptions(base, choice), cues, shared, session);
    if (played != exitSuccess) {
        output.Abandon();
        return played;
    }
    const std::uint32_t arrivals = ArrivalsOfPage(session.host->Events(), choice.page);
    const auto texts = session.host->Events().Subtitles();
    session.host->Stop();
    const Channel& channel = session.channel;
    const auto pageCues = cues.Of(texts, channel.language);
    if (pageCues.empty()) {
        return Fail(exitBadInput,
                    NothingCame(survey, choice.page, channel.pid, arrivals, !texts.empty()));
    }
    if (!choiceNote.empty()) Warn(choiceNote);
    WarnOfJumps(cues, Where(choice.page, channel.pid));
    return output.Finish(sourceOf(), pageCues);
}

}  // namespace ttx::tool
