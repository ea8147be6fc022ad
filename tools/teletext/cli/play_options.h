// The options of the commands that play a stream: the input, the channel
// and the output, declared once for every command that takes them.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "tools/teletext/input/input_stream.h"
#include "tools/teletext/pages/page_drawing.h"
#include "tools/teletext/playback/session.h"

namespace ttx::tool {

// What --duration measures for a command, as its help says: a recording
// played is ended by its stream time, one surveyed is read whole, and the
// server ends by wall time; a live input always ends by wall time.
enum class DurationClock { played, surveyed, served };

// The positional INPUT and --follow, --idle, --duration, --interface. With
// inputs, INPUT takes one or more into it, and options.input is left for
// the command to set to each.
void AddInputOptions(CLI::App& command, InputOptions& options,
                     DurationClock clock = DurationClock::played,
                     std::vector<std::string>* inputs = nullptr);

// The positional INPUT with --follow, --idle, --duration and --interface.
void AddInputArgument(CLI::App& command, PlayOptions& options,
                      DurationClock clock = DurationClock::played);

// --pid, --page, --language and --option.
void AddChannelOptions(CLI::App& command, PlayOptions& options);
// --pid and --language alone, for a command that takes its pages its own way.
void AddPidAndLanguageOptions(CLI::App& command, PlayOptions& options);

// -o FILE, "-" (the default) for stdout.
void AddOutputOption(CLI::App& command, std::string& path);

// Where the letters of the session's pages come from, as the session
// enabled the module: its page table, or the subset of the language the
// stream or --language named, or each page's own. The same for a page
// drawn and a subtitle taken from the screen.
CharacterChoice SessionLetters(const Session& session);
// SessionLetters, with a warning when --language names neither a table
// nor a subset.
CharacterChoice PageLetters(const PlayOptions& given, const Session& session);

}  // namespace ttx::tool
