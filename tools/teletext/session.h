// What the commands that play a stream share: the options that name the
// input and pick the channel, and a session that reads the input once,
// surveys its start, loads the module, enables it and plays the stream
// through it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tools/teletext/command_line.h"
#include "tools/teletext/diagnostics.h"
#include "tools/teletext/input_stream.h"
#include "tools/teletext/module_host.h"
#include "tools/teletext/playback.h"
#include "tools/teletext/recording.h"

namespace ttx::tool {

// As given on the command line; the values are checked while parsing.
struct PlayOptions {
    InputOptions input;
    std::string pid;
    std::string page;
    std::string language;
    std::string option;
};

// --pid, --page, --language and --option.
void AddChannelOptions(CLI::App& command, PlayOptions& options);

// -o FILE, "-" (the default) for stdout.
void AddOutputOption(CLI::App& command, std::string& path);

struct Session {
    std::unique_ptr<ModuleHost> host;
    Channel channel;
    PlaybackReport report;
    const CharTable* pageTable = nullptr;
    // Set once the input is open: it is a live stream, a pipe or a file
    // followed, whose output should not wait for its end.
    bool live = false;
    // For a live input, called on the data thread after each block played,
    // with what was delivered so far; false ends the run as a failure.
    std::function<bool(const PlaybackReport&)> afterBlock;
};

// Plays the input. Gives exitSuccess, or the exit code after it printed why
// not.
int PlaySession(const PlayOptions& options, bool wantSubtitles, Session& session);

// Reads the whole input for what it carries. False with a message when it
// cannot be read or is no transport stream.
bool SurveyInput(const InputOptions& options, Survey& survey, std::string& error);

// A PID as the tool writes it, 0x0200.
std::string PidText(std::uint16_t pid);

// "records dropped: N" as far as the module's ring can be seen.
std::string DropReport(const PlaybackReport& report);

}  // namespace ttx::tool
