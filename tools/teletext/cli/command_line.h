// The tool's command line, parsed with CLI11: the commands, each declared
// with its options in its own file (commands.h), the options that apply to
// all of them (-q, -v, --version, -h) and `help COMMAND`.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/text/numbers.h"
#include "tools/teletext/text/ranges.h"

namespace ttx::tool {

// What a command does once its line is parsed; gives the exit code.
using CommandRun = std::function<int()>;

struct Command {
    CLI::App* app = nullptr;  // the subcommand, owned by the tool's App
    CommandRun run;
};

// A command of the tool: summary is its line in the tool's help, footer
// ends its own.
CLI::App* AddSubcommand(CLI::App& tool, const std::string& name, const std::string& summary,
                        const std::string& footer);

// --format FORMAT, one of formats; the first is the default.
void AddFormatOption(CLI::App& command, std::string& format,
                     const std::vector<std::string>& formats);

// Parses the line and runs the command it names. Gives the exit code: 0
// done (or help shown), 1 bad input, 2 bad usage.
int RunCommandLine(int argc, char** argv);

// The check of an option that takes a whole number (decimal or 0x
// hexadecimal) within range; `what` completes "takes ..." in the message of
// a value outside. As a transform it leaves the number in decimal, which
// CLI11 stores in the option's typed value: the text is read once, here.
CLI::Validator WholeNumber(NumberRange range, const std::string& what);

// Empty when text is not in 0x form, else why it is refused as a page
// number: teletext page numbers already look hexadecimal (1F0, 8FF), so
// 0x378 could mean page 888 or page 378. Page options take the number as it
// is shown on screen; PIDs keep their 0x forms.
std::string HexPageError(const std::string& text);

// The check of --page PAGE, a page number within pageRange, left in decimal
// for the option's typed value.
CLI::Validator PageNumber();

// The check of an option that takes a decimal number (fractional, signed)
// from low to high, in the tool's words: "takes " + noun + " from 0.001 to
// 3600, not 'abc'", noun as "seconds" or "a speed".
CLI::Validator DecimalNumber(double low, double high, const std::string& noun);

}  // namespace ttx::tool
