// Playing a recording for a command.
#include "tools/teletext/session.h"

#include <cstdio>
#include <iostream>

#include "charsets/language_selection.h"
#include "tools/teletext/console.h"

namespace ttx::tool {
namespace {

// A progress bar is shown for recordings above this size.
constexpr std::uint64_t progressThreshold = 32u << 20;

bool ParseChannelOptions(const Arguments& arguments, ChannelOptions& options, std::string& error) {
    if (const auto pid = arguments.Value("--pid")) {
        const auto value = ParseNumber(*pid, 17, 0x1FFE);
        if (!value) {
            error = "--pid takes a PID from 17 to 8190 (or 0x11 to 0x1FFE)";
            return false;
        }
        options.pid = static_cast<std::uint16_t>(*value);
    }
    if (const auto page = arguments.Value("--page")) {
        const auto value = ParseNumber(*page, 100, 899);
        if (!value) {
            error = "--page takes a page number from 100 to 899";
            return false;
        }
        options.subtitlePage = static_cast<std::int32_t>(*value);
    }
    if (const auto language = arguments.Value("--language")) options.language = *language;
    return true;
}

}  // namespace

int Fail(int code, const std::string& message) {
    std::cerr << "teletext: " << message << '\n';
    return code;
}

std::optional<int> ParseCommandLine(const std::vector<std::string>& words,
                                    const OptionSpec& accepted, const char* usage,
                                    Arguments& arguments) {
    std::string error;
    if (!ParseArguments(words, accepted, arguments, error)) return Fail(exitUsage, error);
    if (arguments.Flag("--help")) {
        std::cout << usage;
        return exitSuccess;
    }
    return std::nullopt;
}

OptionSpec PlayingOptions() { return {{"--pid", "--page", "--language", "--option"}, {"--help"}}; }

int OpenSession(const Arguments& arguments, Subtitles subtitles, Session& session) {
    if (arguments.positional.empty()) return Fail(exitUsage, "no recording named");
    const std::string& path = arguments.positional[0];
    ChannelOptions options;
    options.wantSubtitles = subtitles != Subtitles::unwanted;
    options.needSubtitles = subtitles == Subtitles::wanted;
    std::string error;
    if (!ParseChannelOptions(arguments, options, error)) return Fail(exitUsage, error);
    std::optional<std::int32_t> option;
    if (const auto text = arguments.Value("--option")) {
        const auto value = ParseNumber(*text, 0, 15);
        if (!value) return Fail(exitUsage, "--option takes a national option from 0 to 15");
        option = static_cast<std::int32_t>(*value);
    }

    Survey survey;
    if (!SurveyRecording(path, false, survey, error)) return Fail(exitBadInput, error);
    if (!ChooseChannel(survey, options, session.channel, error)) return Fail(exitBadInput, error);
    session.recordingBytes = survey.fileBytes;
    session.host = ModuleHost::Create(error);
    if (!session.host) return Fail(exitBadInput, error);
    // Without an option the page table follows the channel's language.
    session.pageTable = session.host->Enable(
        option ? *option : NationalOptionForLanguage(session.channel.language.c_str()));
    return exitSuccess;
}

int PlaySession(const Arguments& arguments, bool wantSubtitles, Session& session) {
    const int opened =
        OpenSession(arguments, wantSubtitles ? Subtitles::wanted : Subtitles::unwanted, session);
    if (opened != exitSuccess) return opened;
    const std::string& path = arguments.positional[0];
    std::string error;
    const bool showProgress = StderrIsTerminal() && session.recordingBytes > progressThreshold;
    int shownPercent = -1;
    const auto progress = [&](std::uint64_t bytes) {
        if (!showProgress) return;
        const auto percent = static_cast<int>(bytes * 100 / session.recordingBytes);
        if (percent == shownPercent) return;
        shownPercent = percent;
        std::cerr << "\rplaying " << path << ' '
                  << std::string(static_cast<std::size_t>(percent / 4), '#')
                  << std::string(static_cast<std::size_t>(25 - percent / 4), '.') << ' ' << percent
                  << '%' << std::flush;
    };
    const bool played =
        PlayRecording(path, session.channel, *session.host, progress, session.report, error);
    if (showProgress) std::cerr << '\r' << std::string(60, ' ') << '\r' << std::flush;
    if (!played) return Fail(exitBadInput, error);
    if (session.report.pesDelivered == 0) {
        return Fail(exitBadInput, "no teletext PES on PID " + PidText(session.channel.pid));
    }
    if (session.report.dropped > 0 || !session.report.caughtUp) {
        return Fail(exitBadInput, "the module lost data: " + DropReport(session.report));
    }
    return exitSuccess;
}

std::string PidText(std::uint16_t pid) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", pid);
    return text;
}

std::string DropReport(const PlaybackReport& report) {
    if (report.dropped >= 0) return "records dropped: " + std::to_string(report.dropped);
    return report.caughtUp ? "records dropped: none seen (every expected page arrived)"
                           : "records dropped: some (expected pages did not arrive)";
}

}  // namespace ttx::tool
