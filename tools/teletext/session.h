// What the commands that play a recording share: the options that pick the
// channel, and a session that surveys the recording, loads the module,
// enables it and plays the stream through it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tools/teletext/command_line.h"
#include "tools/teletext/module_host.h"
#include "tools/teletext/playback.h"
#include "tools/teletext/recording.h"

namespace ttx::tool {

inline constexpr int exitSuccess = 0;
inline constexpr int exitBadInput = 1;
inline constexpr int exitUsage = 2;

// Prints "teletext: message" on stderr and gives the exit code.
int Fail(int code, const std::string& message);

// Parses a command's words. Gives the exit code when the command ends
// here: after --help (the usage is printed) or on bad usage.
std::optional<int> ParseCommandLine(const std::vector<std::string>& words,
                                    const OptionSpec& accepted, const char* usage,
                                    Arguments& arguments);

// --pid, --page, --language and --option, for the playing commands.
OptionSpec PlayingOptions();

struct Session {
    std::unique_ptr<ModuleHost> host;
    Channel channel;
    PlaybackReport report;
    const CharTable* pageTable = nullptr;
    std::uint64_t recordingBytes = 0;
};

enum class Subtitles { unwanted, wanted, ifAnnounced };

// Surveys the recording named by the first positional argument, chooses its
// channel, loads the module and enables it. Gives exitSuccess, or the exit
// code after it printed why not.
int OpenSession(const Arguments& arguments, Subtitles subtitles, Session& session);

// Opens the session and plays the recording through the module.
int PlaySession(const Arguments& arguments, bool wantSubtitles, Session& session);

// A PID as the tool writes it, 0x0200.
std::string PidText(std::uint16_t pid);

// "records dropped: N" as far as the module's ring can be seen.
std::string DropReport(const PlaybackReport& report);

}  // namespace ttx::tool
