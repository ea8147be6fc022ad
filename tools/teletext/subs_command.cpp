// teletext subs: the subtitle texts the module sent, as timed cues.
#include <memory>

#include "tools/teletext/commands.h"
#include "tools/teletext/cue_stream.h"
#include "tools/teletext/output_file.h"
#include "tools/teletext/session.h"
#include "tools/teletext/subtitle_cues.h"

namespace ttx::tool {
namespace {

// Plays a recording through the module and writes the subtitle texts it sent as srt, vtt or JSON
// cues. AddSubsCommand binds the command line to a SubsOptions that RunSubs later reads. During
// playback a callback passes the cues known so far to the CueStream after each block; once
// playback ends, the cues are made a last time and finished. The output is opened before the
// session starts, so a bad path fails before anything is played.
constexpr char summary[] = "the subtitle texts, timed";
constexpr char footer[] =
    "Plays the stream through the module with the subtitle page set and writes the\n"
    "texts it sent. Times come from their PTS, relative to the first PTS of the\n"
    "teletext stream. A cue ends when the next text starts, or after\n"
    "--max-duration seconds.";

struct SubsOptions {
    PlayOptions play;
    std::string format = "srt";
    double maxDurationSeconds = 10;
    std::string output = "-";
};

int RunSubs(const SubsOptions& options) {
    const CueFormat format = options.format == "vtt"    ? CueFormat::vtt
                             : options.format == "json" ? CueFormat::json
                                                        : CueFormat::srt;
    // Rounds to the nearest millisecond: 2.0006 seconds become 2001.
    const auto maxDurationMs = static_cast<std::uint64_t>(options.maxDurationSeconds * 1000 + 0.5);
    OutputFile output;
    std::string error;
    if (!output.Open(options.output, error)) return Fail(exitBadInput, error);
    CueStream cueStream(output, format);
    Session session;
    // A live stream's cues go out as they complete.
    session.afterBlock = [&](const PlaybackReport& soFar) {
        return cueStream.Update(MakeCues(session.host->Events().Subtitles(),
                                         soFar.firstPts.value_or(0), maxDurationMs));
    };
    if (const int code = PlaySession(options.play, true, session); code != exitSuccess) {
        output.Close();
        return code;
    }
    const std::int32_t page = session.channel.subtitlePage;
    bool pageArrived = false;
    for (const auto& [code, arrival] : session.host->Events().Arrivals()) {
        // Dividing by 100 drops the last two digits of the code, so 88800 to 88899 all count as
        // page 888.
        pageArrived |= static_cast<std::int32_t>(code / 100) == page;
    }
    const auto texts = session.host->Events().Subtitles();
    session.host->Stop();
    // Either sign is enough: a page that arrived without any text is no failure and ends in an
    // output without cues.
    if (!pageArrived && texts.empty()) {
        output.Close();
        return Fail(exitBadInput, "subtitle page " + std::to_string(page) + " was never received");
    }
    // Uses the same time base and longest duration as the updates during playback, so that the
    // final cues agree with those already passed on.
    cueStream.Finish(MakeCues(texts, session.report.firstPts.value_or(0), maxDurationMs));
    return output.Close();
}

}  // namespace

Command AddSubsCommand(CLI::App& tool) {
    // Shared, because the parser writes into these fields and the returned callback reads them
    // after this function has returned.
    auto options = std::make_shared<SubsOptions>();
    CLI::App* command = tool.add_subcommand("subs", summary);
    command->footer(footer);
    AddInputOptions(*command, options->play.input);
    AddChannelOptions(*command, options->play);
    // The check leaves srt as the only value that reaches the last branch of the format choice in
    // RunSubs.
    command->add_option("--format", options->format, "srt (default), vtt or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"srt", "vtt", "json"}).description(""));
    // The range keeps the converted duration between 1 and 3600000 ms, so it is never zero or
    // negative.
    command
        ->add_option("--max-duration", options->maxDurationSeconds,
                     "the longest a cue lasts, in seconds (default 10)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.001, 3600.0).description(""));
    AddOutputOption(*command, options->output);
    return {command, [options] { return RunSubs(*options); }};
}

}  // namespace ttx::tool
