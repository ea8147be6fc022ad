// Writing cues as they complete. Every format's text for the first cues is
// the start of its text for more of them, up to the text that closes it
// (JSON's bracket, TTML's closing tags): so the text of the complete cues is
// made again and what it adds, short of the closing, goes out. A header
// (ASS's script, TTML's head) goes out with the first cue.
#include "tools/teletext/subtitles/cue_stream.h"

#include <sstream>

namespace ttx::tool {

bool CueStream::Update(const std::vector<Cue>& cues) {
    if (cues.size() < 2 || cues.size() - 1 <= cuesWritten) return out.Flush();
    const std::vector<Cue> complete(cues.begin(), cues.end() - 1);
    std::ostringstream text;
    WriteCues(text, complete, cueFormat, cueSource, writeOptions);
    std::string made = text.str();
    // The next cue goes before the closing.
    if (made.ends_with(CueClosing(cueFormat)))
        made.resize(made.size() - CueClosing(cueFormat).size());
    WriteBeyond(made);
    cuesWritten = complete.size();
    return out.Flush();
}

void CueStream::Finish(const std::vector<Cue>& cues) {
    std::ostringstream text;
    WriteCues(text, cues, cueFormat, cueSource, writeOptions);
    WriteBeyond(text.str());
}

void CueStream::WriteBeyond(const std::string& text) {
    if (text.size() <= bytesWritten) return;
    out.Stream() << text.substr(bytesWritten);
    bytesWritten = text.size();
}

}  // namespace ttx::tool
