// teletext subs: the subtitle texts the module sent, as they show on screen,
// timed from when their page came on air.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charsets/language_selection.h"
#include "tools/teletext/cli/commands.h"
#include "tools/teletext/cli/play_options.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/stream/subtitle_page_finder.h"
#include "tools/teletext/subtitles/clocked_cues.h"
#include "tools/teletext/subtitles/cue_stream.h"
#include "tools/teletext/subtitles/subtitle_clock.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {
namespace {

constexpr char summary[] = "the subtitle texts, timed";
constexpr char footer[] =
    "Plays the stream through the module with the subtitle page set and writes the\n"
    "texts it sent, as they show on screen. Without --page: the descriptor's\n"
    "subtitle page, else the pages whose headers carry the subtitle flag, on every\n"
    "teletext PID; the lowest page of the first PID is taken, with its PID unless\n"
    "--pid is given. A cue starts when its page's header came (--timing header) or\n"
    "when the module completed the page (--timing completion), relative to the\n"
    "first PTS of the teletext stream unless --absolute, shifted by --offset. It\n"
    "ends when the next starts, after --max-duration seconds, or at the end of the\n"
    "stream. With several pages, -o is a pattern naming one file per page, with\n"
    "{page}, {pid} and {lang} in it.";

struct SubsOptions {
    PlayOptions play;
    std::vector<std::string> pages;
    std::string format = "srt";
    std::string timing = "header";
    bool absolute = false;
    double offsetSeconds = 0;
    double maxDurationSeconds = 10;
    std::optional<std::string> output;
    std::string option;
};

struct CueOptions {
    CueFormat format = CueFormat::srt;
    bool fromHeader = true;
    bool absolute = false;
    std::int64_t offsetMs = 0;
    std::uint64_t maxDurationMs = 10000;
    std::optional<std::string> output;
};

CueOptions CueOptionsOf(const SubsOptions& given) {
    CueOptions options;
    options.format = given.format == "vtt"    ? CueFormat::vtt
                     : given.format == "json" ? CueFormat::json
                                              : CueFormat::srt;
    options.fromHeader = given.timing == "header";
    options.absolute = given.absolute;
    options.offsetMs = std::llround(given.offsetSeconds * 1000);
    options.maxDurationMs =
        static_cast<std::uint64_t>(std::llround(given.maxDurationSeconds * 1000));
    options.output = given.output;
    return options;
}

// The pages to write, each with its PID; empty after it said why not.
// choiceNote: which page was chosen among several, and the others.
std::vector<SubtitlePageChoice> ChoosePages(const std::vector<std::string>& named,
                                            const ChannelOptions& options, const Survey& survey,
                                            std::string& choiceNote, int& code) {
    const bool all = std::find(named.begin(), named.end(), "all") != named.end();
    if (named.empty() || all) {
        const FoundSubtitlePages found = FindSubtitlePages(survey, options.pid);
        if (found.pages.empty()) {
            code = Fail(exitBadInput,
                        std::string("no subtitle page found") +
                            (options.pid ? " on PID " + PidText(*options.pid) : "") +
                            ": no teletext descriptor lists one and no page header carries the "
                            "subtitle flag; name one with --page");
            return {};
        }
        if (all) return found.pages;
        if (found.pages.size() > 1 || Verbose()) {
            // Said once the page gave cues: a failure says it all in one line.
            choiceNote = "subtitle page " + std::to_string(found.pages[0].page) + " on PID " +
                         PidText(found.pages[0].pid) + " (" + found.how + ")";
            for (std::size_t i = 1; i < found.pages.size(); ++i) {
                choiceNote += (i == 1 ? "; also " : ", ") + std::to_string(found.pages[i].page) +
                              " on PID " + PidText(found.pages[i].pid);
            }
        }
        return {found.pages[0]};
    }
    std::vector<SubtitlePageChoice> pages;
    for (const std::string& text : named) {
        const auto number = static_cast<std::int32_t>(*ParseNumber(text, 100, 899));
        const auto pid = options.pid ? options.pid : PidOfPage(survey, number);
        pages.push_back({pid ? *pid : std::uint16_t{0}, number});
    }
    return pages;
}

std::string SecondsText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ms) / 1000);
    return text;
}

std::string Where(std::int32_t page, std::uint16_t pid) {
    return "page " + std::to_string(page) + " on PID " + PidText(pid);
}

// The reason nothing came of a page.
std::string NothingCame(const Survey& survey, std::int32_t page, std::uint16_t pid,
                        std::uint32_t arrivals, bool textsSent) {
    if (arrivals == 0 && !textsSent) {
        std::string message = Where(page, pid) + " never came";
        const auto others = OtherPidsOfPage(survey, page, pid);
        for (std::size_t i = 0; i < others.size(); ++i) {
            message += (i == 0 ? "; its headers come on PID " : ", ") + PidText(others[i]);
        }
        return message;
    }
    const std::string came =
        Where(page, pid) +
        (arrivals == 1 ? " came once" : " came " + std::to_string(arrivals) + " times");
    if (textsSent) return came + ", and its text rows held nothing but blanks";
    return came + (arrivals == 1 ? ", " : ", every time ") +
           "without a text row: rows 5 to 24 were missing or began with 0x00";
}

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
        stream.emplace(*output, options.format, source);
        return true;
    }

    OutputFile* toStdout;
    const CueOptions& options;
    OutputFile file;
    std::optional<CueStream> stream;
};

ChannelOptions PageOptions(const ChannelOptions& base, const SubtitlePageChoice& choice) {
    ChannelOptions options = base;
    if (choice.pid != 0) options.pid = choice.pid;
    options.subtitlePage = choice.page;
    options.wantSubtitles = true;
    return options;
}

// The PIDs the pages are played from, each once.
std::vector<std::uint16_t> PidsOfPages(const Survey& survey, const ChannelOptions& base,
                                       const std::vector<SubtitlePageChoice>& pages) {
    std::vector<std::uint16_t> pids;
    for (const SubtitlePageChoice& page : pages) {
        Channel channel;
        std::string error;
        // A page without a channel says why when its turn comes.
        if (!ChooseChannel(survey, PageOptions(base, page), channel, error)) continue;
        if (std::find(pids.begin(), pids.end(), channel.pid) == pids.end()) {
            pids.push_back(channel.pid);
        }
    }
    return pids;
}

// The input of several pages, read once: the first page that plays reads
// it and keeps the PES of the later pages' PIDs, from which they play.
struct SharedInput {
    PesSpool spool;
    std::vector<std::uint16_t> pids;
    bool taken = false;  // a page's playback took the input
    bool ended = false;  // and read it to its end, keeping its PES
};

// Plays one page, from the input or from the PES that the first page kept,
// and writes its cues: to toStdout when it is given, else to the file the
// -o pattern names. Gives the exit code.
int WritePage(const PlayOptions& play, const Survey& survey, const ChannelOptions& base,
              const SubtitlePageChoice& choice, const CueOptions& cueOptions,
              const std::string& choiceNote, SharedInput* shared, OutputFile* toStdout) {
    const ChannelOptions options = PageOptions(base, choice);
    Session session;
    SubtitleClock clock(choice.page);
    const auto watch = [&](std::span<const std::uint8_t> pes) { clock.Feed(pes); };
    // The cues of the texts so far, on the subtitle clock.
    const auto cuesOf = [&](const std::vector<SubtitleText>& texts) {
        const Channel& channel = session.channel;
        // The module has no English table: its identity table leaves English
        // characters at their ASCII positions.
        const bool english = NationalOptionForLanguage(channel.language.c_str()) == 0 &&
                             (channel.language == "eng" || channel.language == "ENG");
        const std::int64_t shiftMs =
            cueOptions.offsetMs +
            (cueOptions.absolute ? static_cast<std::int64_t>(clock.FirstPts().value_or(0) / 90)
                                 : 0);
        return ClockedCues(clock, texts, english,
                           {cueOptions.fromHeader, shiftMs, cueOptions.maxDurationMs});
    };
    // On a live input the cues go out as they complete.
    PageOutput output(toStdout, cueOptions);
    const auto sourceOf = [&] {
        return CueSource{choice.page, session.channel.pid, session.channel.language};
    };
    session.afterBlock = [&](const PlaybackReport&) {
        return output.Update(sourceOf(), cuesOf(session.host->Events().Subtitles()));
    };
    int played = exitSuccess;
    if (shared != nullptr && shared->taken) {
        played = PlaySpooled(play, survey, options, shared->spool, session, watch);
    } else {
        if (shared != nullptr) {
            session.spool = &shared->spool;
            session.spoolPids = shared->pids;
        }
        played = PlayChannel(play, survey, options, session, watch);
        if (shared != nullptr) {
            shared->taken = session.inputTaken;
            shared->ended = session.inputEnded;
        }
    }
    if (played != exitSuccess) {
        output.Abandon();
        return played;
    }
    std::uint32_t arrivals = 0;
    for (const auto& [code, arrival] : session.host->Events().Arrivals()) {
        if (static_cast<std::int32_t>(code / 100) == choice.page) arrivals += arrival.count;
    }
    const auto texts = session.host->Events().Subtitles();
    session.host->Stop();
    const Channel& channel = session.channel;
    const auto cues = cuesOf(texts);
    const std::int64_t shiftMs =
        cueOptions.offsetMs +
        (cueOptions.absolute ? static_cast<std::int64_t>(clock.FirstPts().value_or(0) / 90) : 0);
    if (cues.empty()) {
        return Fail(exitBadInput,
                    NothingCame(survey, choice.page, channel.pid, arrivals, !texts.empty()));
    }
    if (!choiceNote.empty()) Warn(choiceNote);
    for (const PtsJump& jump : clock.Jumps()) {
        Warn(Where(choice.page, channel.pid) + ": the PTS " +
             (jump.stepMs < 0 ? "steps back by " : "jumps ahead by ") +
             SecondsText(std::llabs(jump.stepMs)) + " s at " + SecondsText(jump.atMs + shiftMs) +
             " s: a new timeline starts there");
    }
    return output.Finish(sourceOf(), cues);
}

int RunSubs(const SubsOptions& given) {
    const CueOptions cueOptions = CueOptionsOf(given);
    const ChannelOptions options = ChannelOptionsOf(given.play, true);
    Survey survey;
    if (const int code = SurveySession(given.play, survey); code != exitSuccess) return code;
    int code = exitSuccess;
    std::string choiceNote;
    const auto pages = ChoosePages(given.pages, options, survey, choiceNote, code);
    if (pages.empty()) return code;
    if (pages.size() > 1 && !cueOptions.output) {
        return Fail(exitUsage, "several pages need -o PATTERN, with {page} (and {pid}, {lang})");
    }
    // Standard output is opened once for every page written there.
    std::optional<OutputFile> toStdout;
    if (!cueOptions.output || *cueOptions.output == "-") {
        std::string error;
        if (!toStdout.emplace().Open("-", error)) return Fail(exitBadInput, error);
    }
    std::optional<SharedInput> shared;
    if (pages.size() > 1) shared.emplace();
    int result = exitSuccess;
    for (auto page = pages.begin(); page != pages.end(); ++page) {
        if (shared && !shared->taken) {
            // The page that reads the input keeps what the pages after it need.
            shared->pids = PidsOfPages(survey, options, {page + 1, pages.end()});
        }
        const int pageCode =
            WritePage(given.play, survey, options, *page, cueOptions, choiceNote,
                      shared ? &*shared : nullptr, toStdout ? &*toStdout : nullptr);
        if (pageCode != exitSuccess) result = pageCode;
        // Read once and not to its end, the input has nothing for the
        // pages after.
        if (shared && shared->taken && !shared->ended) break;
    }
    if (toStdout && toStdout->Close() != exitSuccess) return exitBadInput;
    return result;
}

// --option names the table of rendered pages, which subs has none of.
CLI::Validator RefusedOption() {
    return CLI::Validator(
        [](std::string&) -> std::string {
            return "picks the table of rendered pages; subtitles follow the language: use "
                   "--language";
        },
        "");
}

CLI::Validator PageOrAll() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text == "all" || ParseNumber(text, 100, 899)) return {};
            return "takes a page number from 100 to 899, or all, not '" + text + "'";
        },
        "");
}

}  // namespace

Command AddSubsCommand(CLI::App& tool) {
    auto options = std::make_shared<SubsOptions>();
    CLI::App* command = AddSubcommand(tool, "subs", summary, footer);
    AddInputArgument(*command, options->play);
    AddPidAndLanguageOptions(*command, options->play);
    command
        ->add_option("--page", options->pages,
                     "a subtitle page, given once or more; all: every one found (default: "
                     "the one found first)")
        ->type_name("PAGE")
        ->check(PageOrAll());
    command->add_option("--option", options->option, "not for subs: use --language")
        ->type_name("N")
        ->check(RefusedOption());
    AddFormatOption(*command, options->format, {"srt", "vtt", "json"});
    command
        ->add_option("--timing", options->timing,
                     "header (default): a cue starts when its page's header came; "
                     "completion: when the module completed the page")
        ->type_name("WHEN")
        ->check(CLI::IsMember({"header", "completion"}).description(""));
    command->add_flag("--absolute", options->absolute,
                      "times are the PTS itself, not relative to the stream's first");
    command
        ->add_option("--offset", options->offsetSeconds,
                     "shifts every time, in seconds, fractional, may be negative")
        ->type_name("SECONDS")
        ->check(CLI::Range(-1e7, 1e7).description(""));
    command
        ->add_option("--max-duration", options->maxDurationSeconds,
                     "the longest a cue lasts, in seconds (default 10)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.001, 3600.0).description(""));
    command
        ->add_option("-o,--output", options->output,
                     "where to write, - for standard output (default); with several pages a "
                     "pattern with {page}, {pid}, {lang}")
        ->type_name("FILE");
    return {command, [options] { return RunSubs(*options); }};
}

}  // namespace ttx::tool
