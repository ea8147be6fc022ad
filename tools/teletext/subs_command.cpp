// teletext subs: the subtitle texts the module sent, as timed cues.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "charsets/language_selection.h"
#include "tools/teletext/commands.h"
#include "tools/teletext/screen_text.h"
#include "tools/teletext/session.h"
#include "tools/teletext/subtitle_clock.h"
#include "tools/teletext/subtitle_cues.h"
#include "tools/teletext/subtitle_page_finder.h"

namespace ttx::tool {
namespace {

constexpr double defaultMaxDurationSeconds = 10;

constexpr char usage[] =
    "usage: teletext subs REC.ts [--page N|all]... [--pid N] [--language CODE]\n"
    "                            [--format srt|vtt|json] [--timing header|completion]\n"
    "                            [--absolute] [--offset SECONDS]\n"
    "                            [--max-duration SECONDS] [-o FILE|PATTERN] [-v]\n"
    "Plays the recording through the module with the subtitle page set and writes\n"
    "the texts it sent, as they show on screen.\n"
    "--page names the subtitle page; it may be given more than once, and 'all'\n"
    "takes every subtitle page found. Without it: the subtitle page of the\n"
    "teletext descriptor, else the pages whose headers carry the subtitle flag, on\n"
    "every teletext PID; the lowest page of the first PID is taken. --pid picks\n"
    "the PID (default: the one the page is on).\n"
    "--language names the language of the text (ISO 639-2, e.g. deu); default:\n"
    "the stream's, else the one the page headers' national option bits give.\n"
    "A cue starts when its page's header came (--timing header, the default) or\n"
    "when the module completed the page (--timing completion), relative to the\n"
    "first PTS of the teletext stream unless --absolute; --offset shifts the times\n"
    "(fractional, may be negative). A cue ends when the next starts, after\n"
    "--max-duration seconds (default 10) or at the end of the stream.\n"
    "With several pages -o is required and is a pattern naming one file per page,\n"
    "with {page}, {pid} and {lang} in it. -v says which language and why.\n"
    "--option does not apply: it picks the table of rendered pages.\n";

struct CueOptions {
    CueFormat format = CueFormat::srt;
    bool fromHeader = true;
    bool absolute = false;
    std::int64_t offsetMs = 0;
    std::uint64_t maxDurationMs = 10000;
    std::optional<std::string> output;
};

std::optional<double> ParseSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Gives an exit code on bad usage.
std::optional<int> ParseCueOptions(const Arguments& arguments, CueOptions& options) {
    if (const auto name = arguments.Value("--format")) {
        if (*name == "srt") {
            options.format = CueFormat::srt;
        } else if (*name == "vtt") {
            options.format = CueFormat::vtt;
        } else if (*name == "json") {
            options.format = CueFormat::json;
        } else {
            return Fail(exitUsage, "--format takes srt, vtt or json");
        }
    }
    if (const auto timing = arguments.Value("--timing")) {
        if (*timing != "header" && *timing != "completion") {
            return Fail(exitUsage, "--timing takes header or completion");
        }
        options.fromHeader = *timing == "header";
    }
    double maxSeconds = defaultMaxDurationSeconds;
    if (const auto text = arguments.Value("--max-duration")) {
        const auto value = ParseSeconds(*text);
        if (!value || *value < 0.001 || *value > 3600) {
            return Fail(exitUsage, "--max-duration takes 0.001 to 3600 seconds");
        }
        maxSeconds = *value;
    }
    options.maxDurationMs = static_cast<std::uint64_t>(std::llround(maxSeconds * 1000));
    if (const auto text = arguments.Value("--offset")) {
        const auto value = ParseSeconds(*text);
        if (!value || std::fabs(*value) > 1e7) {
            return Fail(exitUsage, "--offset takes seconds, e.g. 1.5 or -0.25");
        }
        options.offsetMs = std::llround(*value * 1000);
    }
    options.absolute = arguments.Flag("--absolute");
    options.output = arguments.Value("-o");
    if (arguments.Value("--option")) {
        return Fail(exitUsage,
                    "--option picks the table of rendered pages; subtitles follow the "
                    "language: use --language");
    }
    return std::nullopt;
}

// The pages to write, each with its PID; empty after it said why not.
// choiceNote: which page was chosen among several, and the others.
std::vector<SubtitlePageChoice> ChoosePages(const Arguments& arguments,
                                            const ChannelOptions& options, const Survey& survey,
                                            std::string& choiceNote, int& code) {
    const auto named = arguments.values.find("--page");
    const bool all =
        named != arguments.values.end() &&
        std::find(named->second.begin(), named->second.end(), "all") != named->second.end();
    if (named == arguments.values.end() || all) {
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
        if (found.pages.size() > 1 || arguments.Flag("-v")) {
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
    for (const std::string& text : named->second) {
        const auto page = ParseNumber(text, 100, 899);
        if (!page) {
            code = Fail(exitUsage, "--page takes a page number from 100 to 899, or all");
            return {};
        }
        const auto number = static_cast<std::int32_t>(*page);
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
    const std::string times = arrivals == 1
                                  ? " came once, "
                                  : " came " + std::to_string(arrivals) + " times, every time ";
    return Where(page, pid) + times +
           (textsSent ? "with only blanks in its text rows"
                      : "without a text row: rows 5 to 24 were missing or began with 0x00");
}

int WritePage(const Arguments& arguments, const Survey& survey, const ChannelOptions& base,
              const SubtitlePageChoice& choice, const CueOptions& cueOptions,
              const std::string& choiceNote) {
    ChannelOptions options = base;
    if (choice.pid != 0) options.pid = choice.pid;
    options.subtitlePage = choice.page;
    options.wantSubtitles = true;
    Session session;
    SubtitleClock clock(choice.page);
    const auto watch = [&](std::span<const std::uint8_t> pes) { clock.Feed(pes); };
    if (const int code = PlayChannel(arguments, survey, options, session, watch);
        code != exitSuccess) {
        return code;
    }
    std::uint32_t arrivals = 0;
    for (const auto& [code, arrival] : session.host->Events().Arrivals()) {
        if (static_cast<std::int32_t>(code / 100) == choice.page) arrivals += arrival.count;
    }
    const auto texts = session.host->Events().Subtitles();
    session.host->Stop();
    const Channel& channel = session.channel;

    // The module has no English table: its identity table leaves English
    // characters at their ASCII positions.
    const bool english = NationalOptionForLanguage(channel.language.c_str()) == 0 &&
                         (channel.language == "eng" || channel.language == "ENG");
    const std::int64_t shiftMs =
        cueOptions.offsetMs +
        (cueOptions.absolute ? static_cast<std::int64_t>(clock.FirstPts().value_or(0) / 90) : 0);
    const auto receptions = clock.Match(texts);
    std::vector<TimedText> timed;
    StreamMs at = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (const PageReception* reception = receptions[i]) {
            at = cueOptions.fromHeader ? reception->beganMs : reception->completedMs;
        }
        timed.push_back({at + shiftMs, texts[i].pts, ScreenLines(texts[i], english)});
    }
    const auto cues = MakeCues(timed, cueOptions.maxDurationMs, clock.EndMs() + shiftMs);
    if (cues.empty()) {
        return Fail(exitBadInput,
                    NothingCame(survey, choice.page, channel.pid, arrivals, !texts.empty()));
    }
    if (!choiceNote.empty()) std::cerr << "teletext: " << choiceNote << '\n';
    for (const PtsJump& jump : clock.Jumps()) {
        std::cerr << "teletext: " << Where(choice.page, channel.pid) << ": the PTS "
                  << (jump.stepMs < 0 ? "steps back by " : "jumps ahead by ")
                  << SecondsText(std::llabs(jump.stepMs)) << " s at "
                  << SecondsText(jump.atMs + shiftMs) << " s: a new timeline starts there\n";
    }

    const CueSource source{choice.page, channel.pid, channel.language};
    if (!cueOptions.output || *cueOptions.output == "-") {
        WriteCues(std::cout, cues, cueOptions.format, source);
        std::cout.flush();
        if (!std::cout) return Fail(exitBadInput, "cannot write the subtitles to stdout");
        return exitSuccess;
    }
    const std::string name =
        CueFileName(*cueOptions.output, {choice.page, channel.pid, channel.language});
    std::ofstream file(name, std::ios::binary);
    WriteCues(file, cues, cueOptions.format, source);
    file.close();
    if (!file) return Fail(exitBadInput, "cannot write " + name);
    return exitSuccess;
}

}  // namespace

int SubsCommand(const Words& words) {
    OptionSpec accepted = PlayingOptions();
    accepted.withValue.insert({"--format", "--max-duration", "--timing", "--offset", "-o"});
    accepted.flags.insert("--absolute");
    Arguments arguments;
    if (const auto done = ParseCommandLine(words, accepted, usage, arguments)) return *done;
    CueOptions cueOptions;
    if (const auto code = ParseCueOptions(arguments, cueOptions)) return *code;
    if (arguments.positional.size() != 1) return Fail(exitUsage, "subs takes one recording");

    // The pages are read here, each with its PID; the channel options take the rest.
    Arguments channelArguments = arguments;
    channelArguments.values.erase("--page");
    ChannelOptions options;
    Survey survey;
    if (const int code = SurveySession(channelArguments, options, survey); code != exitSuccess) {
        return code;
    }
    int code = exitSuccess;
    std::string choiceNote;
    const auto pages = ChoosePages(arguments, options, survey, choiceNote, code);
    if (pages.empty()) return code;
    if (pages.size() > 1 && !cueOptions.output) {
        return Fail(exitUsage, "several pages need -o PATTERN, with {page} (and {pid}, {lang})");
    }
    int result = exitSuccess;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int pageCode =
            WritePage(channelArguments, survey, options, pages[i], cueOptions, choiceNote);
        if (pageCode != exitSuccess) result = pageCode;
    }
    return result;
}

}  // namespace ttx::tool
