// teletext pages --grep: the rows of every received page and subpage that
// hold the words asked for, as the screen last showed them.
#pragma once

#include <string>

#include "tools/teletext/cli/play_options.h"

namespace ttx::tool {

// query: the words, not all blank; format: "text" or "json"; output: a file,
// or "-". Gives the exit code: 1 when no page holds the words.
int RunPageGrep(const PlayOptions& play, const std::string& query, const std::string& format,
                const std::string& output);

}  // namespace ttx::tool
