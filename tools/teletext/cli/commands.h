// The tool's commands. Each adds its subcommand, with its options, to the
// tool's command line and gives what runs it after parsing.
#pragma once

#include "tools/teletext/cli/command_line.h"

namespace ttx::tool {

Command AddInfoCommand(CLI::App& tool);
Command AddPagesCommand(CLI::App& tool);
Command AddShowCommand(CLI::App& tool);
Command AddSubsCommand(CLI::App& tool);
Command AddHtmlCommand(CLI::App& tool);
Command AddServeCommand(CLI::App& tool);
Command AddGenCommand(CLI::App& tool);

}  // namespace ttx::tool
