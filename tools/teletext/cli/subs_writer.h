// Writing one subtitle page for `subs`: played through the module from the
// input, or from what an earlier page kept of it, and its cues written.
#pragma once

#include <cstdint>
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
    bool absolute = false;   // times are the PTS itself
    std::int64_t offsetMs = 0;
    std::uint64_t maxDurationMs = 10000;
    std::optional<std::string> output;  // none or "-": stdout; else a file or a pattern
};

// The input of several pages, read once: the first page that plays reads
// it and keeps the PES of the later pages' PIDs, from which they play.
struct SharedInput {
    PesSpool spool;
    std::vector<std::uint16_t> pids;
    bool taken = false;  // a page's playback took the input
    bool ended = false;  // and read it to its end, keeping its PES
};

// Plays one page, from the input or, when shared was taken, from the PES
// that the first page kept, and writes its cues: to toStdout when it is
// given, else to the file the -o pattern names. choiceNote is said once the
// page gave cues. Gives the exit code.
int WritePage(const PlayOptions& play, const Survey& survey, const ChannelOptions& base,
              const SubtitlePageChoice& choice, const CueOptions& cueOptions,
              const std::string& choiceNote, SharedInput* shared, OutputFile* toStdout);

}  // namespace ttx::tool
