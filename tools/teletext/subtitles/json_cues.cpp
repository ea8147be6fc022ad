// JSON (RFC 8259): a list of cues, each with its times, its page and the
// lines as the screen shows them: row, double height, and runs of text with
// their colour, background and box.
#include "tools/teletext/subtitles/cue_formats.h"
#include "tools/teletext/text/time_text.h"

namespace ttx::tool {

void WriteJsonCueLine(JsonWriter& json, const CueLine& line) {
    json.BeginObject(JsonLayout::spaced);
    json.Key("row").Number(line.row);
    json.Key("text").String(line.Text());
    json.Key("doubleHeight").Bool(line.doubleHeight);
    json.Key("runs").BeginArray(JsonLayout::spaced);
    for (const TextRun& run : line.runs) {
        json.BeginObject(JsonLayout::spaced);
        json.Key("text").String(run.text);
        json.Key("colour").String(ColourName(run.foreground));
        json.Key("background").String(ColourName(run.background));
        json.Key("boxed").Bool(run.boxed);
        json.End();
    }
    json.End();
    json.End();
}

// A part after the first goes on in the list that one opened, after the
// cues before it.
void WriteJsonCues(std::ostream& out, std::span<const Cue> cues, const CueSource& source,
                   const CuePart& part) {
    JsonWriter json(out);
    if (part.opening) {
        json.BeginArray(JsonLayout::lines);
    } else {
        json.ContinueArray(JsonLayout::lines, part.first);
    }
    for (const Cue& cue : cues) {
        json.BeginObject(JsonLayout::spaced);
        json.Key("start").RawNumber(MillisecondsText(cue.startMs));
        json.Key("end").RawNumber(MillisecondsText(cue.endMs));
        json.Key("pts").Number(cue.pts);
        json.Key("page").Number(source.page);
        json.Key("pid").Number(source.pid);
        json.Key("language").String(source.language);
        json.Key("lines").BeginArray(JsonLayout::spaced);
        for (const CueLine& line : cue.lines) WriteJsonCueLine(json, line);
        json.End();
        json.End();
    }
    if (!part.closing) return;
    json.End();
    out << '\n';
}

}  // namespace ttx::tool
