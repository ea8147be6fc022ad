// Where one page's cues go for `subs`: standard output, or the file that the
// -o pattern names, made once there is a cue to write, so that a page that
// gives none leaves no file behind.
#pragma once

#include <optional>
#include <vector>

#include "tools/teletext/cli/subs_writer.h"
#include "tools/teletext/output/output_file.h"
#include "tools/teletext/subtitles/cue_stream.h"

namespace ttx::tool {

class PageOutput {
  public:
    PageOutput(OutputFile* standardOutput, const CueOptions& cueOptions)
        : toStdout(standardOutput), options(cueOptions) {}

    // On a live input: writes and flushes the cues completed after those
    // written. False once a write failed or the file could not be made.
    bool Update(const CueSource& source, const std::vector<Cue>& complete);

    // The cues after those written, at the end of the input. Gives the exit
    // code.
    int Finish(const CueSource& source, const std::vector<Cue>& last);

    // After a playback that failed: says so when it was a write to the file.
    void Abandon();

  private:
    bool Start(const CueSource& source);

    OutputFile* toStdout;
    const CueOptions& options;
    OutputFile file;
    std::optional<CueStream> stream;
};

}  // namespace ttx::tool
