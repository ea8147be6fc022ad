// Subtitle cues written as they complete, for a live stream: a cue is
// written and flushed once it is complete, so that a player reading the
// output sees it at once; the last ones at the end. The bytes are those that
// WriteCues gives for all the cues at once.
#pragma once

#include <span>

#include "tools/teletext/output/output_file.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {

class CueStream {
  public:
    CueStream(OutputFile& output, CueFormat format, CueSource source, CueWriteOptions options = {})
        : out(output), cueFormat(format), cueSource(std::move(source)), writeOptions(options) {}

    // The cues completed after those written before, which no later cue
    // changes. False once a write has failed.
    bool Write(std::span<const Cue> complete);

    // At the end of the input: the cues after those written, and what
    // closes the file.
    void Finish(std::span<const Cue> last);

    std::size_t CuesWritten() const { return cuesWritten; }

  private:
    void WritePart(std::span<const Cue> cues, bool closing);

    OutputFile& out;
    CueFormat cueFormat;
    CueSource cueSource;
    CueWriteOptions writeOptions;
    std::size_t cuesWritten = 0;
};

}  // namespace ttx::tool
