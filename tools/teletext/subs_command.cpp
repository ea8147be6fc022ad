// teletext subs: the subtitle texts the module sent, as timed cues.
#include <iostream>

#include "tools/teletext/commands.h"
#include "tools/teletext/session.h"
#include "tools/teletext/subtitle_cues.h"

namespace ttx::tool {
namespace {

constexpr std::int64_t defaultMaxDurationSeconds = 10;

constexpr char usage[] =
    "usage: teletext subs REC.ts [--pid N] [--page N] [--format srt|vtt|json]\n"
    "                            [--max-duration SECONDS]\n"
    "Plays the recording through the module with the subtitle page set and writes\n"
    "the texts it sent. Times come from their PTS, relative to the first PTS of the\n"
    "teletext stream. A cue ends when the next text starts, or after --max-duration\n"
    "seconds (default 10). --page names the subtitle page (default: the first\n"
    "subtitle page of the stream's teletext descriptor).\n";

}  // namespace

int SubsCommand(const Words& words) {
    OptionSpec accepted = PlayingOptions();
    accepted.withValue.insert({"--format", "--max-duration"});
    Arguments arguments;
    if (const auto done = ParseCommandLine(words, accepted, usage, arguments)) return *done;
    CueFormat format = CueFormat::srt;
    if (const auto name = arguments.Value("--format")) {
        if (*name == "srt") {
            format = CueFormat::srt;
        } else if (*name == "vtt") {
            format = CueFormat::vtt;
        } else if (*name == "json") {
            format = CueFormat::json;
        } else {
            return Fail(exitUsage, "--format takes srt, vtt or json");
        }
    }
    std::int64_t maxSeconds = defaultMaxDurationSeconds;
    if (const auto text = arguments.Value("--max-duration")) {
        const auto value = ParseNumber(*text, 1, 3600);
        if (!value) return Fail(exitUsage, "--max-duration takes 1 to 3600 seconds");
        maxSeconds = *value;
    }
    if (arguments.positional.size() != 1) return Fail(exitUsage, "subs takes one recording");

    Session session;
    if (const int code = PlaySession(arguments, true, session); code != exitSuccess) return code;
    const std::int32_t page = session.channel.subtitlePage;
    bool pageArrived = false;
    for (const auto& [code, arrival] : session.host->Events().Arrivals()) {
        pageArrived |= static_cast<std::int32_t>(code / 100) == page;
    }
    const auto texts = session.host->Events().Subtitles();
    session.host->Stop();
    if (!pageArrived && texts.empty()) {
        return Fail(exitBadInput, "subtitle page " + std::to_string(page) + " was never received");
    }
    const auto cues = MakeCues(texts, session.report.firstPts.value_or(0),
                               static_cast<std::uint64_t>(maxSeconds) * 1000);
    WriteCues(std::cout, cues, format);
    return exitSuccess;
}

}  // namespace ttx::tool
