// Subtitle cues written as they complete, for a live stream: a cue is
// written and flushed once the text after it has started, so that a player
// reading the output sees it at once; the last ones at the end. The bytes
// are those that WriteCues gives for all the cues at once.
#pragma once

#include <string>
#include <vector>

#include "tools/teletext/output/output_file.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {

class CueStream {
  public:
    CueStream(OutputFile& output, CueFormat format, CueSource source, CueWriteOptions options = {})
        : out(output), cueFormat(format), cueSource(std::move(source)), writeOptions(options) {}

    // The cues so far, the last of which may still change. False once a
    // write has failed.
    bool Update(const std::vector<Cue>& cues);

    // Every cue, at the end of the input.
    void Finish(const std::vector<Cue>& cues);

  private:
    // Writes what the cues' text adds to what was written, without the
    // text that closes a file (CueClosing).
    void WriteBeyond(const std::string& text);

    OutputFile& out;
    CueFormat cueFormat;
    CueSource cueSource;
    CueWriteOptions writeOptions;
    std::size_t cuesWritten = 0;
    std::size_t bytesWritten = 0;
};

}  // namespace ttx::tool
