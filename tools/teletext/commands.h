// The tool's commands. Each takes the words after its name and gives the
// exit code: 0 done, 1 bad input, 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace ttx::tool {

using Words = std::vector<std::string>;

int InfoCommand(const Words& words);
int PagesCommand(const Words& words);
int ShowCommand(const Words& words);
int SubsCommand(const Words& words);
int GenCommand(const Words& words);
int HtmlCommand(const Words& words);
int ServeCommand(const Words& words);

}  // namespace ttx::tool
