// WebVTT (W3C WebVTT): a STYLE block that gives the eight teletext colours
// as classes of text and of background, runs of colour in <c> spans, and
// each cue's place from the row of its first line.
#include <string>

#include "tools/teletext/subtitles/cue_formats.h"

namespace ttx::tool {
namespace {

// Cue text gives &, < and > a meaning and may not hold "-->": each becomes
// its character reference.
std::string VttEscape(std::string_view text) {
    std::string out;
    for (const char byte : text) {
        switch (byte) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += byte;
        }
    }
    return out;
}

// The classes WebVTT gives default colours to, lime for the full green of
// the screen (CSS's green is darker): a player that has them without
// reading the STYLE block still shows the colours.
std::string_view ClassName(Colour colour) {
    return colour == Colour::green ? "lime" : ColourName(colour);
}

// Black boxed white text is what the screen shows, and the default cue;
// every other colour is a class.
void WriteStyle(std::ostream& out) {
    out << "STYLE\n::cue { color: #FFFFFF; background-color: #000000; }\n";
    for (const Colour colour : allColours) {
        out << "::cue(." << ClassName(colour) << ") { color: " << ColourHex(colour) << "; }\n";
    }
    for (const Colour colour : allColours) {
        out << "::cue(.bg_" << ClassName(colour) << ") { background-color: " << ColourHex(colour)
            << "; }\n";
    }
    out << '\n';
}

void WriteRun(std::ostream& out, const TextRun& run, bool plain) {
    std::string classes;
    if (!plain && run.foreground != Colour::white)
        classes += '.' + std::string(ClassName(run.foreground));
    if (!plain && run.background != Colour::black) {
        classes += ".bg_" + std::string(ClassName(run.background));
    }
    if (classes.empty()) {
        out << VttEscape(run.text);
    } else {
        out << "<c" << classes << '>' << VttEscape(run.text) << "</c>";
    }
}

// A row's top lies at row/25 of the screen's height (row 0, the header, on
// top): as a percentage the cue's top edge is put there, whatever size the
// player's font has, where a line number would count lines of that font.
void WriteTiming(std::ostream& out, const Cue& cue) {
    out << CueTimestamp(cue.startMs, '.') << " --> " << CueTimestamp(cue.endMs, '.');
    const int row = cue.lines.empty() ? 0 : cue.lines.front().row;
    if (row > 0) out << " line:" << row * 4 << '%';
    out << '\n';
}

}  // namespace

// Nothing closes the file.
void WriteVttCues(std::ostream& out, std::span<const Cue> cues, const CueWriteOptions& options,
                  const CuePart& part) {
    if (part.opening) {
        out << "WEBVTT\n\n";
        if (!options.plain) WriteStyle(out);
    }
    for (const Cue& cue : cues) {
        WriteTiming(out, cue);
        for (const CueLine& line : cue.lines) {
            for (const TextRun& run : line.runs) WriteRun(out, run, options.plain);
            out << '\n';
        }
        out << '\n';
    }
}

}  // namespace ttx::tool
