// SubRip (.srt): numbered cues with a comma before the milliseconds, and the
// colour of text that is not white in the <font color> tag that players
// read.
#include <string>

#include "tools/teletext/subtitles/cue_formats.h"

namespace ttx::tool {
namespace {

// Runs of one colour share a tag, whatever their backgrounds: SubRip has
// none to give.
void WriteLine(std::ostream& out, const CueLine& line, bool plain) {
    Colour open = Colour::white;
    for (const TextRun& run : line.runs) {
        const Colour colour = plain ? Colour::white : run.foreground;
        if (colour != open) {
            if (open != Colour::white) out << "</font>";
            if (colour != Colour::white) out << "<font color=\"" << ColourHex(colour) << "\">";
            open = colour;
        }
        out << run.text;
    }
    if (open != Colour::white) out << "</font>";
    out << '\n';
}

}  // namespace

// A file of cues alone: nothing opens or closes it.
void WriteSrtCues(std::ostream& out, std::span<const Cue> cues, const CueWriteOptions& options,
                  const CuePart& part) {
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const Cue& cue = cues[i];
        out << part.first + i + 1 << '\n'
            << CueTimestamp(cue.startMs, ',') << " --> " << CueTimestamp(cue.endMs, ',') << '\n';
        for (const CueLine& line : cue.lines) WriteLine(out, line, options.plain);
        out << '\n';
    }
}

}  // namespace ttx::tool
