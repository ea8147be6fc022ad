// What the commands that play a stream share: the options that name the
// input and pick the channel, and a session that reads the input once,
// surveys its start, loads the module, enables it and plays the stream
// through it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charsets/char_table.h"
#include "tools/teletext/hosting/module_host.h"
#include "tools/teletext/input/input_stream.h"
#include "tools/teletext/output/diagnostics.h"
#include "tools/teletext/playback/pes_spool.h"
#include "tools/teletext/playback/playback.h"
#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

// As the command line gives them, each parsed into its type and checked
// there; an option not given is empty.
struct PlayOptions {
    InputOptions input;
    std::optional<std::uint16_t> pid;
    std::optional<std::int32_t> page;
    std::string language;
    std::optional<NationalOption> option;  // the page table's, over the language's
};

struct Session {
    std::unique_ptr<ModuleHost> host;
    Channel channel;
    PlaybackReport report;
    const CharTable* pageTable = nullptr;
    // The page table was chosen by --option or by a language that selects
    // one, and its letters are the page's. Else it is the identity table,
    // whose text cells are the bytes themselves, and a page's letters are
    // for the tool to choose from what the stream says of that page.
    bool moduleLetters = true;
    // Set once the input is open: it is a live stream, a pipe or a file
    // followed, whose output should not wait for its end.
    bool live = false;
    // For a live input, called on the data thread after blocks played (at
    // most every 100 ms), with what was delivered so far; false ends the run
    // as a failure.
    std::function<bool(const PlaybackReport&)> afterBlock;
    // For a command that plays the input for several channels: PlayChannel
    // keeps the PES of spoolPids in spool as it reads them, for PlaySpooled.
    PesSpool* spool = nullptr;
    std::vector<std::uint16_t> spoolPids;
    // For a command that takes every arrival of some pages as they come:
    // the pages, and the hook, which runs on the host window's thread before
    // the module may store one of them again (HostEvents::WatchArrivals).
    std::vector<std::int32_t> awaitedPages;
    ArrivalHook onArrival;
    // Whether the module's subtitle texts are kept (HostEvents::KeepSubtitleTexts).
    bool keepsSubtitleTexts = true;
    // Set by PlayChannel: it took the input, which can be read once, and
    // read it to its end.
    bool inputTaken = false;
    bool inputEnded = false;
};

// Plays the input. Gives exitSuccess, or the exit code after it printed why
// not.
int PlaySession(const PlayOptions& options, bool wantSubtitles, Session& session);

// The steps of PlaySession, for a command that plays one survey its own
// way. SurveySession opens the input
// and reads its start; PlayChannel then reads on from there, once, front
// to back. A later PlayChannel of the same survey reads a recording again
// from its start, for a command that loops it; any other input can be
// read once, and a command that plays it for several channels keeps what
// they need (Session::spool).
ChannelOptions ChannelOptionsOf(const PlayOptions& given, bool wantSubtitles);
int SurveySession(const PlayOptions& given, Survey& survey);
// Chooses the channel, loads the module with its window where place says
// and enables it, for a command that plays the input its own way.
int OpenChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                WindowPlace place, Session& session);
// Opens the channel and plays the input through the module; watch gets each
// PES as the module gets it.
int PlayChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                Session& session,
                const std::function<void(std::span<const std::uint8_t>)>& watch = {});
// The playing half of PlayChannel, on a channel opened before; gate, when
// set, lets each PES pass (see Playback). A live input is played as it
// comes, with session.live set before the first PES.
int PlayOpenedChannel(const PlayOptions& given, const Survey& survey, Session& session,
                      const PesWatch& watch = {}, const PesGate& gate = {});

// As PlayChannel, from the PES that a PlayChannel of the same survey kept
// in spool, which holds every PES of the channel's PID.
int PlaySpooled(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                PesSpool& spool, Session& session,
                const std::function<void(std::span<const std::uint8_t>)>& watch = {});

// Reads the whole input for what it carries. False with a message when it
// cannot be read or is no transport stream.
bool SurveyInput(const InputOptions& options, Survey& survey, std::string& error);

// "records dropped: N", as the playback reckoned them.
std::string DropReport(const PlaybackReport& report);

}  // namespace ttx::tool
