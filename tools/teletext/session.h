// What the commands that play a recording share: the options that name the
// input and pick the channel, and a session that surveys the recording,
// loads the module, enables it and plays the stream through it.
#pragma once

#include <memory>
#include <string>

#include "tools/teletext/command_line.h"
#include "tools/teletext/diagnostics.h"
#include "tools/teletext/module_host.h"
#include "tools/teletext/playback.h"
#include "tools/teletext/recording.h"

namespace ttx::tool {

// As given on the command line; the values are checked while parsing.
struct PlayOptions {
    std::string input;
    std::string pid;
    std::string page;
    std::string language;
    std::string option;
};

// The positional INPUT.
void AddInputArgument(CLI::App& command, PlayOptions& options);

// --pid, --page, --language and --option.
void AddChannelOptions(CLI::App& command, PlayOptions& options);
// --pid and --language alone, for a command that takes its pages its own way.
void AddPidAndLanguageOptions(CLI::App& command, PlayOptions& options);

// -o FILE, "-" (the default) for stdout.
void AddOutputOption(CLI::App& command, std::string& path);

struct Session {
    std::unique_ptr<ModuleHost> host;
    Channel channel;
    PlaybackReport report;
    const CharTable* pageTable = nullptr;
};

// Plays the input. Gives exitSuccess, or the exit code after it printed why
// not.
int PlaySession(const PlayOptions& options, bool wantSubtitles, Session& session);

// The steps of PlaySession, for a command that plays one survey more than
// once. The options as checked while parsing.
ChannelOptions ChannelOptionsOf(const PlayOptions& given, bool wantSubtitles);
int SurveySession(const PlayOptions& given, Survey& survey);
// Chooses the channel, loads the module and enables it, for a command that
// plays the input its own way.
int OpenChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                Session& session);
// Opens the channel and plays the input through the module; watch gets each
// PES as the module gets it.
int PlayChannel(const PlayOptions& given, const Survey& survey, const ChannelOptions& options,
                Session& session,
                const std::function<void(std::span<const std::uint8_t>)>& watch = {});

// A PID as the tool writes it, 0x0200.
std::string PidText(std::uint16_t pid);

// "records dropped: N" as far as the module's ring can be seen.
std::string DropReport(const PlaybackReport& report);

}  // namespace ttx::tool
