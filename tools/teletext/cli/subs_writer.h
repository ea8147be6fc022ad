// Writing subtitle pages for `subs`: the pages of one PID played through the
// module together, from the input or from what an earlier pass kept of it,
// and their cues written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/teletext/output/output_file.h"
#include "tools/teletext/playback/session.h"
#include "tools/teletext/stream/subtitle_page_finder.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {

// How the cues are timed and where they go, as the command line gives them.
struct CueOptions {
    CueFormat format = CueFormat::srt;
    bool plain = false;      // no colour markup
    bool fromHeader = true;  // a cue starts with its page's header, else its completion
    // The text is the page as the screen showed it, else the module's
    // subtitle message.
    bool fromScreen = true;
    bool absolute = false;  // times are the PTS itself
    std::int64_t offsetMs = 0;
    std::uint64_t maxDurationMs = 10000;
    std::optional<std::string> output;  // none or "-": stdout; else a file or a pattern
};

// The input of several passes, read once: the first pass reads it and
// keeps the PES of the later passes' PIDs, from which they play.
struct SharedInput {
    PesSpool spool;
    std::vector<std::uint16_t> pids;
    bool taken = false;  // a pass took the input
    bool ended = false;  // and read it to its end, keeping its PES
};

// A page with the language it was given with, over the channel's.
struct PageToWrite {
    SubtitlePageChoice choice;
    std::string language;
};

// The pages of one pass through the module. The page on screen can be read
// for every page the module stores: the pages of one PID and language go
// together. The module's subtitle text comes for one page a channel: each
// such page is a pass of its own.
using PagePass = std::vector<PageToWrite>;

std::vector<PagePass> PassesOf(const std::vector<SubtitlePageChoice>& pages,
                               const std::map<std::int32_t, std::string>& languages,
                               const Survey& survey, const ChannelOptions& base, bool fromScreen);

// The channel options of a pass: its first page's, with its language.
ChannelOptions PassOptions(const ChannelOptions& base, const PagePass& pass);

// Plays one pass, from the input or, when shared was taken, from the PES
// that the first pass kept, and writes each page's cues: to toStdout when it
// is given, else to the file the -o pattern names. choiceNote is said once a
// page gave cues. Gives the exit code. neverCame, when given: a page that
// never came is not said but added there.
int WritePass(const PlayOptions& play, const Survey& survey, const ChannelOptions& base,
              const PagePass& pass, const CueOptions& cueOptions, const std::string& choiceNote,
              SharedInput* shared, OutputFile* toStdout, std::vector<std::int32_t>* neverCame);

}  // namespace ttx::tool
