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

}  // namespace

// The numbers are dereferenced without a test because the validators in AddPidAndLanguageOptions
// and AddChannelOptions have already refused anything else. The ranges here must stay as wide as
// theirs, or an accepted value would give an empty result. An empty text means the option was not
// given and leaves the default of ChannelOptions.
ChannelOptions ChannelOptionsOf(const PlayOptions& given, bool wantSubtitles) {
    ChannelOptions options;
    options.wantSubtitles = wantSubtitles;
    if (!given.pid.empty()) {
        options.pid = static_cast<std::uint16_t>(*ParseNumber(given.pid, 17, 0x1FFE));
    }
    if (!given.page.empty()) {
        options.subtitlePage = static_cast<std::int32_t>(*ParseNumber(given.page, 100, 899));
    }
    if (!given.language.empty()) options.language = given.language;
    return options;
}

namespace {

// A subtitle page of 0 or below counts as none and is left out of the note, while an empty
// language is written as "none".
void NoteChoice(const Channel& channel) {
    std::string choice = "playing PID " + PidText(channel.pid);
    if (channel.subtitlePage > 0)
        choice += ", subtitle page " + std::to_string(channel.subtitlePage);
    choice += ", language " + (channel.language.empty() ? "none" : channel.language) + " (" +
              channel.languageSource + ")";
    Note(choice);
}

void NoteStreamErrors(const ts::TsStats& stats) {
    Note("stream errors: " + std::to_string(stats.crcErrors) + " CRC, " +
         std::to_string(stats.continuityErrors) + " continuity, " +
         std::to_string(stats.transportErrors) + " transport, " + std::to_string(stats.syncLosses) +
         " sync losses, " + std::to_string(stats.skippedBytes) + " bytes skipped");
}

}  // namespace

// CLI11 keeps references to the members and fills them when the line is parsed, so options must
// outlive the command. The same holds for the other functions here that add options.
void AddInputArgument(CLI::App& command, PlayOptions& options) {
    command.add_option("INPUT", options.input, "the recording, - for standard input")
        ->type_name("")
        ->required();
}

// The PID stays text after its check and is converted in ChannelOptionsOf, so that an empty text
// can mean "not given". The language has no check, and whatever was typed is passed on.
void AddPidAndLanguageOptions(CLI::App& command, PlayOptions& options) {
    command.add_option("--pid", options.pid, "the teletext PID (default: the first one found)")
        ->type_name("PID")
        ->check(WholeNumber(17, 0x1FFE, "a PID from 17 to 8190 (or 0x11 to 0x1FFE)"));
    command
        .add_option("--language", options.language,
                    "the language, ISO 639-2, e.g. deu (default: the descriptor's, else the one "
                    "the page headers' national option bits give; -v says which)")
        ->type_name("CODE");
}

// Both numbers are later converted without a test, the page in ChannelOptionsOf and the national
// option in OpenChannel, so a wider range here needs the same change there.
void AddChannelOptions(CLI::App& command, PlayOptions& options) {
    AddPidAndLanguageOptions(command, options);
    command
        .add_option("--page", options.page, "the subtitle page (default: the descriptor's first)")
        ->type_name("PAGE")
        ->check(WholeNumber(100, 899, "a page number from 100 to 899"));
    command
        .add_option("--option", options.option,
                    "the page table's national option (default: from the language)")
        ->type_name("N")
        ->check(WholeNumber(0, 15, "a national option from 0 to 15"));
}

// The default is whatever path holds before parsing; the caller has to set it to "-", as
// ShowOptions does.
void AddOutputOption(CLI::App& command, std::string& path) {
    command.add_option("-o,--output", path, "where to write, - for standard output (default)")
        ->type_name("FILE");
}

// The survey comes first because the channel is chosen from what it found. The first step that
// fails gives the exit code, and the later ones do not run.
int PlaySession(const PlayOptions& given, bool wantSubtitles, Session& session) {
    Survey survey;
    if (const int code = SurveySession(given, survey); code != exitSuccess) return code;
    return PlayChannel(given, survey, ChannelOptionsOf(given, wantSubtitles), session);
}

int SurveySession(const PlayOptions& given, Survey& survey) {
    std::string error;
    if (!SurveyRecording(given.input, false, survey, error)) return Fail(exitBadInput, error);
    return exitSuccess;
}

// Fills the session in the order its parts need each other: the channel, then the host, then the
// page table, which may depend on the channel's language. If no channel can be chosen, no host is
// created. After success the host is the caller's to stop.
int OpenChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                Session& session) {
    std::string error;
    if (!ChooseChannel(survey, options, session.channel, error)) return Fail(exitBadInput, error);
    NoteChoice(session.channel);
    session.host = ModuleHost::Create(error);
    if (!session.host) return Fail(exitBadInput, error);
    // Without an option the page table follows the channel's language.
    session.pageTable = session.host->Enable(
        !given.option.empty() ? static_cast<std::int32_t>(*ParseNumber(given.option, 0, 15))
                              : NationalOptionForLanguage(session.channel.language.c_str()));
    return exitSuccess;
}

// Plays the whole recording and then judges the result: a read error, no PES delivered or data
// lost in the module each give exitBadInput. On success the host is left running, so that the
// caller can still fetch pages from it.
int PlayChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                Session& session, const std::function<void(std::span<const std::uint8_t>)>& watch) {
    if (const int code = OpenChannel(given, survey, options, session); code != exitSuccess) {
        return code;
    }
    const std::string& path = given.input;
    std::string error;
    // The size test also keeps the division by fileBytes in the callback from ever meeting a zero.
    const bool showProgress =
        !Quiet() && StderrIsTerminal() && survey.fileBytes > progressThreshold;
    int shownPercent = -1;
    const auto progress = [&](std::uint64_t bytes) {
        if (!showProgress) return;
        const auto percent = static_cast<int>(bytes * 100 / survey.fileBytes);
        // The callback may come many times within one percent; only a new value redraws the line.
        // At 40 percent the bar has 40 / 4 = 10 marks and 25 - 10 = 15 dots.
        if (percent == shownPercent) return;
        shownPercent = percent;
        std::cerr << "\rplaying " << path << ' '
                  << std::string(static_cast<std::size_t>(percent / 4), '#')
                  << std::string(static_cast<std::size_t>(25 - percent / 4), '.') << ' ' << percent
                  << '%' << std::flush;
    };
    const bool played =
        PlayRecording(path, session.channel, *session.host, progress, session.report, error, watch);
    if (showProgress) std::cerr << '\r' << std::string(60, ' ') << '\r' << std::flush;
    if (!played) return Fail(exitBadInput, error);
    // These counts were made by the survey, not by the playing that has just ended.
    NoteStreamErrors(survey.stats);
    if (session.report.pesDelivered == 0) {
        return Fail(exitBadInput, "no teletext PES on PID " + PidText(session.channel.pid));
    }
    // A negative dropped means that no count was to be had, so it is no failure by itself;
    // caughtUp then decides alone.
    if (session.report.dropped > 0 || !session.report.caughtUp) {
        return Fail(exitBadInput, "the module lost data: " + DropReport(session.report));
    }
    Note(DropReport(session.report));
    return exitSuccess;
}

// The longest text, 0xFFFF, takes six characters and the terminating null, which fits the buffer.
// Short numbers are padded: 512 gives 0x0200.
std::string PidText(std::uint16_t pid) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", pid);
    return text;
}

// A count of 0 or more is printed as it is. A negative one stands for an unknown count, and the
// wording then rests on whether the expected pages arrived.
std::string DropReport(const PlaybackReport& report) {
    if (report.dropped >= 0) return "records dropped: " + std::to_string(report.dropped);
    return report.caughtUp ? "records dropped: none seen (every expected page arrived)"
                           : "records dropped: some (expected pages did not arrive)";
}

}  // namespace ttx::tool
