// Writing cues as they complete. Every format's text for the first cues is
// the start of its text for more of them, up to JSON's closing bracket: so
// the text of the complete cues is made again and what it adds goes out.
#include "tools/teletext/subtitles/cue_stream.h"

#include <sstream>

namespace ttx::tool {

bool CueStream::Update(const std::vector<Cue>& cues) {
    if (cues.size() < 2 || cues.size() - 1 <= cuesWritten) return out.Flush();
    const std::vector<Cue> complete(cues.begin(), cues.end() - 1);
    std::ostringstream text;
    WriteCues(text, complete, cueFormat, cueSource);
    std::string made = text.str();
    // JSON closes its list with "\n]\n"; the next cue goes before it.
    if (cueFormat == CueFormat::json && made.size() >= 3) made.resize(made.size() - 3);
    WriteBeyond(made);
    cuesWritten = complete.size();
    return out.Flush();
}

void CueStream::Finish(const std::vector<Cue>& cues) {
    std::ostringstream text;
    WriteCues(text, cues, cueFormat, cueSource);
    WriteBeyond(text.str());
}

void CueStream::WriteBeyond(const std::string& text) {
    if (text.size() <= bytesWritten) return;
    out.Stream() << text.substr(bytesWritten);
    bytesWritten = text.size();
}

}  // namespace ttx::tool
