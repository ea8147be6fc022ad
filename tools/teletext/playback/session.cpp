// Playing a stream for a command, reading it once: the blocks read while
// the channel is not yet known are held and played once it is.
#include "tools/teletext/playback/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>

#include "charsets/language_selection.h"
#include "tools/teletext/playback/demux_ahead.h"
#include "tools/teletext/system/console.h"
#include "tools/teletext/system/recording_threads.h"
#include "tools/teletext/text/numbers.h"

namespace ttx::tool {
namespace {

// A progress bar is shown for recordings above this size.
constexpr std::uint64_t progressThreshold = 32u << 20;
// How much of the stream is held while the PSI is incomplete. A stream
// without PSI, or whose PMT never passes its CRC, is played from what its
// PES showed by then; while no teletext PID is known at all, the oldest
// blocks are let go.
constexpr std::uint64_t surveyHoldLimit = 4u << 20;
// How often the output of a live input is brought up to date: soon enough
// for a viewer, seldom enough to cost nothing on a fast pipe.
constexpr auto liveOutputPeriod = std::chrono::milliseconds(100);

// A recording's survey reads at least this much before it stops, so that
// its scan of the page headers sees more than the first carousel's start;
// a live input, a pipe or a file followed starts as soon as its PSI is known.
constexpr std::uint64_t surveyLeast = 1u << 20;

}  // namespace

struct HeldInput {
    std::unique_ptr<InputStream> input;
    std::deque<std::vector<std::uint8_t>> blocks;
    std::uint64_t bytes = 0;
    bool ended = false;   // the whole input was read while surveying
    bool played = false;  // a playback or a spool took the input
};

namespace {

// Reads until the channel can be chosen. False with a message when the
// input cannot be read.
bool SurveyStart(HeldInput& held, bool pidGiven, bool readLeast, ts::TsReader& survey,
                 std::string& error) {
    std::vector<std::uint8_t> block;
    for (;;) {
        if (!held.input->Next(block, error)) return false;
        if (block.empty()) {
            held.ended = true;
            survey.Finish();
            return true;
        }
        survey.Feed(block);
        held.bytes += block.size();
        held.blocks.push_back(std::move(block));
        if ((!readLeast || held.bytes >= surveyLeast) && PsiComplete(survey)) return true;
        if (held.bytes < surveyHoldLimit) continue;
        if (pidGiven || !survey.TeletextStreams().empty()) return true;
        while (held.bytes > surveyHoldLimit && held.blocks.size() > 1) {
            held.bytes -= held.blocks.front().size();
            held.blocks.pop_front();
        }
    }
}

}  // namespace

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

void NoteChoice(const Channel& channel) {
    std::string choice = "playing PID " + PidText(channel.pid);
    if (channel.subtitlePage > 0)
        choice += ", subtitle page " + std::to_string(channel.subtitlePage);
    choice += ", language " + (channel.language.empty() ? "none" : channel.language) + " (" +
              channel.languageSource + ")";
    Note(choice);
}

// Why an input gave no packet: a live stream, a pipe or a file followed that
// stayed silent is told apart from bytes that are no transport stream.
std::string NoPacketsMessage(const InputOptions& options, std::uint64_t bytes, bool live) {
    if (bytes > 0 || (!live && !options.follow && options.input != "-")) {
        return options.input + " is not an MPEG transport stream";
    }
    std::string message = "nothing was received on " + options.input;
    char seconds[32];
    if (options.durationSeconds > 0) {
        std::snprintf(seconds, sizeof seconds, "%g", options.durationSeconds);
        message += std::string(" within ") + seconds + " s";
    } else if (options.follow) {
        std::snprintf(seconds, sizeof seconds, "%g", options.idleSeconds);
        message += std::string(" within ") + seconds + " s (--idle)";
    }
    return message;
}

// The three-letter codes that select a page table, asked of the table itself
// so that the list never falls behind it; English is the table of option 0.
std::string KnownLanguageCodes() {
    std::string codes = "eng";
    char code[4] = {};
    for (code[0] = 'a'; code[0] <= 'z'; ++code[0]) {
        for (code[1] = 'a'; code[1] <= 'z'; ++code[1]) {
            for (code[2] = 'a'; code[2] <= 'z'; ++code[2]) {
                if (NationalOptionForLanguage(code) != 0) codes += std::string(" ") + code;
            }
        }
    }
    return codes;
}

// A --language that selects no page table is played with the English one:
// said, as the text may come out with the wrong letters.
void WarnOfUnknownLanguage(const PlayOptions& given) {
    if (given.language.empty() || !given.option.empty()) return;
    if (NationalOptionForLanguage(given.language.c_str()) != 0) return;
    std::string lower;
    for (const char c : given.language)
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == "eng") return;
    Warn("--language " + given.language +
         " selects no page table, the English one is used; the codes known are " +
         KnownLanguageCodes());
}

void NoteStreamErrors(const ts::TsStats& stats) {
    Note("stream errors: " + std::to_string(stats.crcErrors) + " CRC, " +
         std::to_string(stats.continuityErrors) + " continuity, " +
         std::to_string(stats.transportErrors) + " transport, " + std::to_string(stats.syncLosses) +
         " sync losses, " + std::to_string(stats.skippedBytes) + " bytes skipped");
}

}  // namespace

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
    if (!SurveyStart(*held, !given.pid.empty(), recording, reader, error)) {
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
    WarnOfUnknownLanguage(given);
    NoteChoice(session.channel);
    // The module's worker starts with the channel, from this thread.
    if (place == WindowPlace::callingThread) KeepOnThisCpu();
    session.host = ModuleHost::Create(place, error);
    if (!session.host) return Fail(exitBadInput, error);
    // Without an option the page table follows the channel's language.
    session.pageTable = session.host->Enable(
        !given.option.empty() ? static_cast<std::int32_t>(*ParseNumber(given.option, 0, 15))
                              : NationalOptionForLanguage(session.channel.language.c_str()));
    return exitSuccess;
}

namespace {

// A progress bar on stderr for a large recording.
class Progress {
  public:
    // wanted: whether the command waits for the input's end.
    Progress(const std::string& inputName, const InputStream& inputStream, bool wanted)
        : name(inputName),
          input(inputStream),
          shown(wanted && !Quiet() && StderrIsTerminal() && input.FileSize() > progressThreshold) {}

    // bytesRead: of the input, by whichever thread reads it.
    void Update(std::uint64_t bytesRead) {
        if (!shown) return;
        const auto percent =
            static_cast<int>(std::min<std::uint64_t>(bytesRead * 100 / input.FileSize(), 100));
        if (percent == shownPercent) return;
        shownPercent = percent;
        std::cerr << "\rplaying " << name << ' '
                  << std::string(static_cast<std::size_t>(percent / 4), '#')
                  << std::string(static_cast<std::size_t>(25 - percent / 4), '.') << ' ' << percent
                  << '%' << std::flush;
    }

    void Clear() {
        if (shown) std::cerr << '\r' << std::string(60, ' ') << '\r' << std::flush;
    }

  private:
    const std::string& name;
    const InputStream& input;
    const bool shown;
    int shownPercent = -1;
};

// What the reading of the input saw, for -v and the warnings.
void NoteInput(const ts::TsStats& stats, const InputStream& input) {
    NoteStreamErrors(stats);
    if (input.DatagramsLost() > 0) {
        Warn(std::to_string(input.DatagramsLost()) +
             " datagrams lost: the tool fell behind the stream");
    }
}

// A recording whose window the data thread serves: read, demultiplexed and
// its notifications foreseen on a thread of its own, ahead of the data
// thread. What the reader saw.
ts::TsStats PlayAhead(HeldInput& held, Playback& playback, Progress& progress, std::string& error) {
    ts::TsStats stats;
    {
        std::size_t heldTaken = 0;
        DemuxAhead demux(
            playback.Pids(),
            [&](std::vector<std::uint8_t>& block, std::string& why) {
                // The blocks that the survey read come first.
                if (heldTaken < held.blocks.size()) {
                    block = std::move(held.blocks[heldTaken++]);
                    return true;
                }
                if (held.ended) {
                    block.clear();
                    return true;
                }
                return held.input->Next(block, why);
            },
            [&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
                return playback.Foresee(pid, pes);
            });
        DemuxedBatch batch;
        while (demux.Next(batch)) {
            for (const DemuxedBatch::Pes& pes : batch.pes) {
                playback.FeedDemuxed(pes.pid, batch.BytesOf(pes), pes.foreseen);
            }
            // Before the batch goes back to the demultiplexer for reuse.
            playback.EndOfBatch();
            progress.Update(batch.bytesRead);
        }
        error = demux.Error();
        stats = demux.Stats();
    }
    held.blocks.clear();
    return stats;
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

// The input the survey opened; a recording played again (a loop) is read
// again from its start. Null after it said why not.
HeldInput* TakeInput(const PlayOptions& given, const Survey& survey) {
    HeldInput* held = survey.held.get();
    if (held->played) {
        if (held->input->FileSize() == 0 || given.input.follow) {
            Fail(exitBadInput, given.input.input + " can be read once, and was");
            return nullptr;
        }
        std::string error;
        held->input = InputStream::Open(given.input, error);
        if (!held->input) {
            Fail(exitBadInput, error);
            return nullptr;
        }
        held->blocks.clear();
        held->ended = false;
    }
    held->played = true;
    return held;
}

}  // namespace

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
    HeldInput* held = TakeInput(given, survey);
    if (held == nullptr) return exitBadInput;
    session.inputTaken = true;
    std::string error;
    InputStream* input = held->input.get();
    session.live = input->Live() || input->FileSize() == 0 || given.input.follow;
    Playback playback(session.channel, *session.host, watch, gate);
    if (!playback.Start(error)) return Fail(exitBadInput, error);
    std::string spoolError;
    if (session.spool != nullptr) {
        playback.Keep(session.spoolPids, [&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
            if (spoolError.empty()) session.spool->Append(pid, pes, spoolError);
        });
    }

    // A paced playback is no job to wait for the end of.
    Progress progress(given.input.input, *input, !gate);
    // A pipe may bring a recording far faster than real time: the live
    // output is brought up to date at most every liveOutputPeriod, and what
    // is left waiting when the input falls silent comes out then.
    auto lastOutput = std::chrono::steady_clock::now() - liveOutputPeriod;
    bool outputPending = false;
    bool outputFailed = false;
    const auto updateOutput = [&] {
        outputPending = false;
        lastOutput = std::chrono::steady_clock::now();
        if (!session.afterBlock(playback.Report())) outputFailed = true;
    };
    const auto afterBlock = [&] {
        if (!session.live || !session.afterBlock) return true;
        if (std::chrono::steady_clock::now() - lastOutput < liveOutputPeriod) {
            outputPending = true;
        } else {
            updateOutput();
        }
        return !outputFailed;
    };
    input->SetIdleHook([&] {
        if (outputPending) updateOutput();
    });
    bool played = true;
    ts::TsStats stats;
    if (session.host->Place() == WindowPlace::callingThread && !gate) {
        stats = PlayAhead(*held, playback, progress, error);
    } else {
        for (const auto& block : held->blocks) playback.Feed(block);
        held->blocks.clear();
        played = afterBlock();
        std::vector<std::uint8_t> block;
        while (played && !held->ended) {
            if (!input->Next(block, error) || block.empty()) break;
            playback.Feed(block);
            progress.Update(input->BytesRead());
            played = afterBlock();
        }
        stats = playback.Stats();
    }
    input->SetIdleHook({});
    session.report = playback.Finish();
    progress.Clear();
    if (!error.empty()) return Fail(exitBadInput, error);
    if (!played) return exitBadInput;
    if (!spoolError.empty()) return Fail(exitBadInput, spoolError);
    session.inputEnded = true;
    NoteInput(stats, *input);
    return CheckDelivery(session, input->Live());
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
    }
    reader.Finish();
    survey = SurveyOf(reader, input->BytesRead());
    if (survey.stats.packets == 0) {
        error = NoPacketsMessage(options, input->BytesRead(), input->Live());
        return false;
    }
    return true;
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
