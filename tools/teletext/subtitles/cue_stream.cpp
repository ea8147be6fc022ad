// Writing cues as they complete: each writing is the part of the file that
// its cues make, numbered on from the cues before; the opening (ASS's
// script, TTML's head) goes out with the first cue and the closing (JSON's
// bracket, TTML's closing tags) at the end. Each cue is written once, so a
// long run costs the same for each cue.
#include "tools/teletext/subtitles/cue_stream.h"

namespace ttx::tool {

bool CueStream::Write(std::span<const Cue> complete) {
    if (!complete.empty()) WritePart(complete, false);
    return out.Flush();
}

void CueStream::Finish(std::span<const Cue> last) { WritePart(last, true); }

void CueStream::WritePart(std::span<const Cue> cues, bool closing) {
    WriteCuePart(out.Stream(), cues, cueFormat, cueSource, writeOptions,
                 {cuesWritten, cuesWritten == 0, closing});
    cuesWritten += cues.size();
}

}  // namespace ttx::tool
