// Advanced SubStation Alpha (.ass, v4.00+) as libass and VSFilter read it: a
// script of 40 by 25 cells of 16 by 20 pixels, one style of white text in an
// opaque black box as on air, and a Dialogue event per cue with colour
// overrides per run, its place from the row of its first line and double
// height as a font twice as tall.
#include <cstdio>
#include <string>

#include "tools/teletext/subtitles/cue_formats.h"

namespace ttx::tool {
namespace {

constexpr int cellWidth = 16;
constexpr int cellHeight = 20;

// BorderStyle 3 draws the outline as an opaque box in the outline colour,
// and the shadow (none here) in the back colour: both black. The margin
// below puts a cue of unknown row at the bottom of row 23.
constexpr char header[] =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "PlayResX: 640\n"
    "PlayResY: 500\n"
    "WrapStyle: 2\n"
    "ScaledBorderAndShadow: yes\n"
    "\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Monospace,20,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,100,"
    "0,0,3,2,0,2,16,16,20,1\n"
    "\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

// H:MM:SS.cc, in hundredths.
std::string AssTimestamp(std::uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%02llu",
                  static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>(ms / 60000 % 60),
                  static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000 / 10));
    return text;
}

// &HBBGGRR&, the order ASS gives a colour's bytes.
std::string AssColour(Colour colour) {
    const std::string_view hex = ColourHex(colour);  // #RRGGBB
    return "&H" + std::string(hex.substr(5, 2)) + std::string(hex.substr(3, 2)) +
           std::string(hex.substr(1, 2)) + '&';
}

// Braces open and close override blocks and are taken literally after a
// backslash. A backslash starts an escape with the letter after it (\N, \h)
// or a brace (also the one of the next run's override block): a word
// joiner, which shows nothing, keeps it apart. A line break in the text has
// no place on a line of the script.
std::string AssEscape(std::string_view text) {
    std::string out;
    for (const char byte : text) {
        if (byte == '{' || byte == '}') out += '\\';
        out += byte == '\n' || byte == '\r' ? ' ' : byte;
        if (byte == '\\') out += "\u2060";
    }
    return out;
}

// What the text so far has set; an override goes out where a run differs.
struct AssLook {
    Colour foreground = Colour::white;
    Colour background = Colour::black;
    bool doubleHeight = false;
};

void AppendLine(std::string& text, const CueLine& line, bool plain, AssLook& look) {
    for (std::size_t i = 0; i < line.runs.size(); ++i) {
        const TextRun& run = line.runs[i];
        std::string overrides;
        if (i == 0 && line.doubleHeight != look.doubleHeight) {
            overrides += "\\fs" + std::to_string(line.doubleHeight ? 2 * cellHeight : cellHeight);
            look.doubleHeight = line.doubleHeight;
        }
        const Colour foreground = plain ? Colour::white : run.foreground;
        const Colour background = plain ? Colour::black : run.background;
        if (foreground != look.foreground) overrides += "\\c" + AssColour(foreground);
        if (background != look.background) overrides += "\\3c" + AssColour(background);
        look.foreground = foreground;
        look.background = background;
        if (!overrides.empty()) text += '{' + overrides + '}';
        text += AssEscape(run.text);
    }
}

// A known row puts the top of the cue's first line on the top of that row,
// centred; else the style's bottom centre holds it.
std::string EventText(const Cue& cue, bool plain) {
    std::string text;
    const int row = cue.lines.empty() ? 0 : cue.lines.front().row;
    if (row > 0) {
        text += "{\\an8\\pos(" + std::to_string(20 * cellWidth) + ',' +
                std::to_string(row * cellHeight) + ")}";
    }
    AssLook look;
    for (std::size_t i = 0; i < cue.lines.size(); ++i) {
        if (i > 0) text += "\\N";
        AppendLine(text, cue.lines[i], plain, look);
    }
    return text;
}

}  // namespace

// The events end the script: nothing closes it.
void WriteAssCues(std::ostream& out, std::span<const Cue> cues, const CueWriteOptions& options,
                  const CuePart& part) {
    if (part.opening) out << header;
    for (const Cue& cue : cues) {
        out << "Dialogue: 0," << AssTimestamp(cue.startMs) << ',' << AssTimestamp(cue.endMs)
            << ",Default,,0,0,0,," << EventText(cue, options.plain) << '\n';
    }
}

}  // namespace ttx::tool
