// Which subtitle pages `subs` writes, from which PID, and why a page gave
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/teletext/stream/subtitle_page_finder.h"
#include "tools/teletext/stream/survey.h"

namespace ttx::tool {

// The pages --page names (all: every one found; none named: the best
// found), each with its PID; empty after it said why not, with code the
// exit code. choiceNote: which page was chosen among several, and the
// others.
std::vector<SubtitlePageChoice> ChoosePages(const std::vector<std::int32_t>& named, bool all,
                                            const ChannelOptions& options, const Survey& survey,
                                            std::string& choiceNote, int& code);

// The channel options of one page: its PID, when known, over the base's.
ChannelOptions PageOptions(const ChannelOptions& base, const SubtitlePageChoice& choice);

// The PIDs the pages are played from, each once.
std::vector<std::uint16_t> PidsOfPages(const Survey& survey, const ChannelOptions& base,
                                       const std::vector<SubtitlePageChoice>& pages);

// "page 801 on PID 0x0200".
std::string Where(std::int32_t page, std::uint16_t pid);

// The reason nothing came of a page: it never came, or came without text.
// fromScreen: the text was read from the page on screen, else from the
// module's subtitle texts, of which textsSent tells whether any came.
std::string NothingCame(const Survey& survey, std::int32_t page, std::uint16_t pid,
                        std::uint32_t arrivals, bool textsSent, bool fromScreen);

}  // namespace ttx::tool
