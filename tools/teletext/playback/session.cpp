// Playing a stream for a command, reading it once: the blocks read while
// the channel is not yet known are held and played once it is.
#include "tools/teletext/playback/session.h"

#include <chrono>

#include "charsets/language_selection.h"
#include "tools/teletext/output/progress.h"
#include "tools/teletext/playback/demux_ahead.h"
#include "tools/teletext/playback/held_input.h"
#include "tools/teletext/stream/language_warning.h"
#include "tools/teletext/system/recording_threads.h"
#include "tools/teletext/system/stop_signal.h"
#include "tools/teletext/text/pid_text.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {
namespace {

// How often the output of a live input is brought up to date: soon enough
// for a viewer, seldom enough to cost nothing on a fast pipe.
constexpr auto liveOutputPeriod = std::chrono::milliseconds(100);

void NoteChoice(const Channel& channel) {
    if (!channel.passedOver.empty()) {
        std::string others;
        for (const std::uint16_t pid : channel.passedOver) {
            others += (others.empty() ? "" : ", ") + PidText(pid);
        }
        Warn("teletext pages on PID " + others + " are not played: choose with --pid");
    }
    std::string choice = "playing PID " + PidText(channel.pid);
    if (!channel.pidSource.empty()) choice += " (" + channel.pidSource + ")";
    if (channel.subtitlePage > 0)
        choice += ", subtitle page " + std::to_string(channel.subtitlePage);
    choice += ", language " + (channel.language.empty() ? "none" : channel.language) + " (" +
              channel.languageSource + ")";
    Note(choice);
}

// Why an input gave no packet: a live stream, a pipe or a file followed that
// stayed silent, or any input stopped before its first byte, is told apart
// from bytes that are no transport stream.
std::string NoPacketsMessage(const InputOptions& options, std::uint64_t bytes, bool live) {
    const bool waited = live || options.follow || options.input == "-" || StopRequested();
    if (bytes > 0 || !waited) {
        return options.input + " is not an MPEG transport stream";
    }
    std::string message = "nothing was received on " + options.input;
    if (options.durationSeconds > 0) {
        message += " within " + SecondsText(options.durationSeconds) + " s";
    } else if (options.follow) {
        message += " within " + SecondsText(options.idleSeconds) + " s (--idle)";
    }
    return message;
}

// What the reading of the input saw, for -v and the warnings.
void NoteInput(const ts::TsStats& stats, const InputStream& input) {
    Note("stream errors: " + StreamErrorsText(stats));
    if (input.DatagramsLost() > 0) {
        Warn(std::to_string(input.DatagramsLost()) +
             " datagrams lost: the tool fell behind the stream");
    }
}

// After the module played the channel: whether it got the channel's PES
// and all of them.
int CheckDelivery(const Session& session, bool live) {
    if (session.report.pesDelivered == 0) {
        return Fail(exitBadInput, "no teletext PES on PID " + PidText(session.channel.pid));
    }
    if (live) {
        // A live stream cannot be played again: what the module lost is
        // reported, and the output stands.
        if (session.report.dropped > 0) Warn("the module lost data: " + DropReport(session.report));
    } else if (session.report.dropped > 0 || !session.report.caughtUp) {
        return Fail(exitBadInput, "the module lost data: " + DropReport(session.report));
    }
    Note(DropReport(session.report));
    return exitSuccess;
}

// The output of a live input, brought up to date as its blocks play. A pipe
// may bring a recording far faster than real time: the output is brought up
// to date at most every liveOutputPeriod, and what is left waiting when the
// input falls silent comes out then. Data thread.
class LiveOutput {
  public:
    LiveOutput(const Session& playing, const Playback& played)
        : session(playing), playback(played) {}

    // After blocks played. False once an update failed, which ends the run.
    bool AfterBlock() {
        if (!session.live || !session.afterBlock) return true;
        if (std::chrono::steady_clock::now() - lastUpdate < liveOutputPeriod) {
            pending = true;
        } else {
            Update();
        }
        return !failed;
    }

    // When the input falls silent.
    void Idle() {
        if (pending) Update();
    }

  private:
    void Update() {
        pending = false;
        lastUpdate = std::chrono::steady_clock::now();
        if (!session.afterBlock(playback.Report())) failed = true;
    }

    const Session& session;
    const Playback& playback;
    std::chrono::steady_clock::time_point lastUpdate =
        std::chrono::steady_clock::now() - liveOutputPeriod;
    bool pending = false;
    bool failed = false;
};

// The data thread has work of its own when it watches the PES, or takes
// the arrivals of awaited pages or the module's subtitle texts; else it
// only feeds the module.
ReadingCpu ReadingCpuFor(const Session& session, const PesWatch& watch) {
    const bool takesTexts = session.keepsSubtitleTexts && session.channel.subtitlePage > 0;
    const bool onlyFeeds = !watch && session.awaitedPages.empty() && !takesTexts;
    return onlyFeeds ? ReadingCpu::dataThreads : ReadingCpu::own;
}

// A recording whose window the data thread serves: read, demultiplexed and
// its notifications foreseen on a thread of its own, ahead of the data
// thread. What the reader saw.
ts::TsStats PlayAhead(HeldInput& held, Playback& playback, ReadingCpu cpu, Progress& progress,
                      std::string& error) {
    ts::TsStats stats;
    {
        std::size_t heldTaken = 0;
        DemuxAhead demux(
            playback.Pids(), cpu,
            [&](std::vector<std::uint8_t>& block, std::string& why) {
                return NextHeldBlock(held, heldTaken, block, why);
            },
            [&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
                return playback.Foresee(pid, pes);
            });
        DemuxedBatch batch;
        bool more = true;
        while (more && demux.Next(batch)) {
            for (const DemuxedBatch::Pes& pes : batch.pes) {
                more = playback.FeedDemuxed(pes.pid, batch.BytesOf(pes), pes.foreseen);
                if (!more) break;
            }
            // Before the batch goes back to the demultiplexer for reuse.
            playback.EndOfBatch();
            progress.Update(batch.bytesRead);
        }
        // A playback that ended before the input did leaves the reading
        // thread running: it stops before its counts are read.
        if (!more) demux.Stop();
        error = demux.Error();
        stats = demux.Stats();
    }
    held.blocks.clear();
    return stats;
}

// The input played on this thread as it is read, the held blocks first.
// False when the live output ended the run.
bool PlayAsRead(HeldInput& held, Playback& playback, Progress& progress, LiveOutput& output,
                std::string& error) {
    bool more = true;
    for (const auto& block : held.blocks) more = more && playback.Feed(block);
    held.blocks.clear();
    bool played = output.AfterBlock();
    std::vector<std::uint8_t> block;
    while (played && more && !held.ended) {
        if (!held.input->Next(block, error) || block.empty()) break;
        more = playback.Feed(block);
        progress.Update(held.input->BytesRead());
        played = output.AfterBlock();
    }
    return played;
}

// For a command that plays the input for several channels: the PES of the
// PIDs it asks for are kept in its spool as they pass. spoolError: the first
// failure to keep one.
void KeepForSpool(Session& session, Playback& playback, std::string& spoolError) {
    if (session.spool == nullptr) return;
    playback.Keep(session.spoolPids, [&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
        if (spoolError.empty()) session.spool->Append(pid, pes, spoolError);
    });
}

// A recording's --duration is stream time: the channel's first seconds, the
// same on every run. A live input keeps wall time, as it has no other.
void EndAtStreamTime(const PlayOptions& given, const Survey& survey, Playback& playback) {
    if (survey.held && survey.held->input && survey.held->input->Recording()) {
        playback.EndAtStreamTime(given.input.durationSeconds);
    }
}

}  // namespace

ChannelOptions ChannelOptionsOf(const PlayOptions& given, bool wantSubtitles) {
    ChannelOptions options;
    options.wantSubtitles = wantSubtitles;
    options.pid = given.pid;
    options.subtitlePage = given.page;
    if (!given.language.empty()) options.language = given.language;
    return options;
}

int PlaySession(const PlayOptions& given, bool wantSubtitles, Session& session) {
    Survey survey;
    if (const int code = SurveySession(given, survey); code != exitSuccess) return code;
    return PlayChannel(given, survey, ChannelOptionsOf(given, wantSubtitles), session);
}

int SurveySession(const PlayOptions& given, Survey& survey) {
    std::string error;
    auto held = std::make_shared<HeldInput>();
    held->input = InputStream::Open(given.input, error);
    if (!held->input) return Fail(exitBadInput, error);
    PageHeaderScan headers;
    ts::TsReader reader(
        [&](std::uint16_t pid, std::span<const std::uint8_t> pes) { headers.Feed(pid, pes); });
    const bool recording = held->input->FileSize() > 0 && !given.input.follow;
    if (!SurveyStart(*held, given.pid.has_value(), recording, reader, error)) {
        return Fail(exitBadInput, error);
    }
    survey = SurveyOf(reader, held->bytes);
    survey.headers = std::move(headers);
    survey.held = held;
    if (survey.stats.packets == 0) {
        return Fail(exitBadInput, NoPacketsMessage(given.input, held->bytes, held->input->Live()));
    }
    return exitSuccess;
}

int OpenChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                WindowPlace place, Session& session) {
    std::string error;
    if (!ChooseChannel(survey, options, session.channel, error)) return Fail(exitBadInput, error);
    // A --language that selects no page table is played with the English
    // one: said, as the subtitles may come out with the wrong letters. Pages
    // drawn for a viewer get letters of the tool's choice (PageLetters).
    if (!given.language.empty() && !given.option && options.wantSubtitles) {
        if (const std::string warning = UnknownLanguageWarning(given.language); !warning.empty()) {
            Warn(warning);
        }
    }
    NoteChoice(session.channel);
    // The module's worker starts with the channel, from this thread.
    if (place == WindowPlace::callingThread) KeepOnThisCpu();
    session.host = ModuleHost::Create(place, error);
    if (!session.host) return Fail(exitBadInput, error);
    session.host->Events().KeepSubtitleTexts(session.keepsSubtitleTexts);
    if (!session.awaitedPages.empty()) {
        session.host->Events().WatchArrivals(session.awaitedPages, session.onArrival);
    }
    // Without an option the page table follows the channel's language; a
    // language that selects none leaves the identity table. Pages take no
    // language from the majority of the page headers: a receiver shows each
    // page with the subset of its own header. The table is the rendered
    // pages' alone: the module's subtitle texts follow the channel's
    // language whatever it is.
    const bool ownSubsets = session.channel.languageFromHeaders;
    const NationalOption option =
        given.option
            ? *given.option
            : (ownSubsets ? 0 : NationalOptionForLanguage(session.channel.language.c_str()));
    session.moduleLetters = given.option.has_value() || option != 0;
    session.pageTable = session.host->Enable(option);
    return exitSuccess;
}

int PlayChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                Session& session, const std::function<void(std::span<const std::uint8_t>)>& watch) {
    // A recording is read as fast as it goes, and its reads never wait long:
    // the data thread serves the window. A live input's reads wait for the
    // stream, and the module's messages would wait with them.
    const bool recording = survey.held && survey.held->input->FileSize() > 0 &&
                           !survey.held->input->Live() && !given.input.follow &&
                           DataThreadServesWindow();
    const WindowPlace place = recording ? WindowPlace::callingThread : WindowPlace::ownThread;
    if (const int code = OpenChannel(given, survey, options, place, session); code != exitSuccess) {
        return code;
    }
    return PlayOpenedChannel(given, survey, session, watch);
}

int PlayOpenedChannel(const PlayOptions& given, const Survey& survey, Session& session,
                      const PesWatch& watch, const PesGate& gate) {
    HeldInput* held = TakeInput(given.input, survey);
    if (held == nullptr) return exitBadInput;
    session.inputTaken = true;
    InputStream& input = *held->input;
    session.live = input.Live() || input.FileSize() == 0 || given.input.follow;
    std::string error;
    Playback playback(session.channel, *session.host, watch, gate);
    playback.AwaitArrivalsOf(session.awaitedPages);
    // A paced playback (the server) keeps --duration in wall time: its end
    // ends the server too.
    if (!gate) EndAtStreamTime(given, survey, playback);
    if (!playback.Start(error)) return Fail(exitBadInput, error);
    std::string spoolError;
    KeepForSpool(session, playback, spoolError);

    // A paced playback is no job to wait for the end of.
    Progress progress(given.input.input, input.FileSize(), !gate);
    LiveOutput output(session, playback);
    input.SetIdleHook([&] { output.Idle(); });
    bool played = true;
    ts::TsStats stats;
    if (session.host->Place() == WindowPlace::callingThread && !gate) {
        stats = PlayAhead(*held, playback, ReadingCpuFor(session, watch), progress, error);
    } else {
        played = PlayAsRead(*held, playback, progress, output, error);
        stats = playback.Stats();
    }
    input.SetIdleHook({});
    session.report = playback.Finish();
    progress.Clear();
    if (!error.empty()) return Fail(exitBadInput, error);
    if (!played) return exitBadInput;
    if (!spoolError.empty()) return Fail(exitBadInput, spoolError);
    session.inputEnded = true;
    NoteInput(stats, input);
    if (playback.EndedAtStreamTime()) {
        Note("played the first " + SecondsText(given.input.durationSeconds) +
             " s of stream time, as --duration asks");
    }
    return CheckDelivery(session, input.Live());
}

int PlaySpooled(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                PesSpool& spool, Session& session,
                const std::function<void(std::span<const std::uint8_t>)>& watch) {
    // Kept PES are played from memory or a file, as fast as they go.
    const WindowPlace place =
        DataThreadServesWindow() ? WindowPlace::callingThread : WindowPlace::ownThread;
    if (const int code = OpenChannel(given, survey, options, place, session); code != exitSuccess) {
        return code;
    }
    std::string error;
    Playback playback(session.channel, *session.host, watch);
    playback.AwaitArrivalsOf(session.awaitedPages);
    EndAtStreamTime(given, survey, playback);
    if (!playback.Start(error)) return Fail(exitBadInput, error);
    const bool replayed = spool.Replay(
        session.channel.pid, [&](std::span<const std::uint8_t> pes) { playback.FeedPes(pes); },
        error);
    session.report = playback.Finish();
    if (!replayed) return Fail(exitBadInput, error);
    // Played from memory, it could be played again: a loss fails the run
    // even when the stream was live.
    return CheckDelivery(session, false);
}

bool SurveyInput(const InputOptions& options, Survey& survey, std::string& error) {
    const auto input = InputStream::Open(options, error);
    if (!input) return false;
    ts::TsReader reader;
    std::vector<std::uint8_t> block;
    for (;;) {
        if (!input->Next(block, error)) return false;
        if (block.empty()) break;
        reader.Feed(block);
        // Refused once no run of packets began near the start.
        if (reader.NotTransportStream()) break;
    }
    reader.Finish();
    survey = SurveyOf(reader, input->BytesRead());
    if (survey.stats.packets == 0) {
        error = NoPacketsMessage(options, input->BytesRead(), input->Live());
        return false;
    }
    return true;
}

std::string DropReport(const PlaybackReport& report) {
    return "records dropped: " + std::to_string(report.dropped);
}

}  // namespace ttx::tool
