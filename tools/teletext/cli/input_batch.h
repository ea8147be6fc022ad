// Several INPUTs in one call of info, pages, subs or html: the command's body
// runs once per input, in turn, each with its output named by -o's {name}.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/cli/command_line.h"
#include "tools/teletext/cli/play_options.h"

namespace ttx::tool {

// What a command that takes several inputs gives the batch.
struct BatchCommand {
    CLI::Option* output = nullptr;        // its -o
    const std::string* format = nullptr;  // its --format; null when it has none
    // The formats whose outputs of several inputs may follow one another on
    // standard output, each under a line "==> INPUT <==" as head writes;
    // any other needs -o with {name}.
    std::vector<std::string> stdoutFormats;
    bool writesFolder = false;  // -o names a folder (html), whose reports go to stdout
    // Sets the command's input, and its -o when given, and runs its body
    // once; gives its exit code.
    std::function<int(const std::string& input, const std::optional<std::string>& output)> run;
};

// The INPUT argument, taking one input or more, with the options of
// AddInputOptions; the inputs are filled by the parse.
std::shared_ptr<std::vector<std::string>> AddInputsOptions(
    CLI::App& app, InputOptions& options, DurationClock clock = DurationClock::played);

// The command of app that runs command once per input, and tells how
// several inputs are named, kept apart and failed in app's help. The exit
// code of several is the highest of theirs (0 when every one succeeded, 1
// when any failed): a script learns that one failed, and stderr says which.
Command BatchOf(CLI::App* app, std::shared_ptr<std::vector<std::string>> inputs,
                BatchCommand command);

// What {name} stands for: a file's name without its extension (a/b.ts: b),
// "stdin" for -, and a udp:// or rtp:// address with its punctuation as
// dashes (udp://239.1.1.1:5000: udp-239.1.1.1-5000).
std::string InputName(const std::string& input);

// pattern with every {name} replaced by name.
std::string ExpandName(std::string pattern, const std::string& name);

// Empty, or why these inputs cannot run with this -o (bad usage): they
// would write one file or folder, or share standard output in a format that
// does not follow itself, or two give the same {name}. format: the
// command's, empty when it has none.
std::string BatchUsageError(const std::vector<std::string>& inputs,
                            const std::optional<std::string>& output, const std::string& format,
                            const BatchCommand& command);

}  // namespace ttx::tool
