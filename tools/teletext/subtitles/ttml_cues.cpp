// TTML in the EBU-TT-D profile (EBU Tech 3380), the delivery format of
// broadcasters: a document on a grid of 40 by 25 cells, as a teletext
// screen, with a style for each colour and background, a region for each
// row a cue can start on, and a paragraph per cue with a span per run.
// The head is the same whatever the cues, so that the document can be
// written as they come.
#include <string>

#include "tools/teletext/subtitles/cue_formats.h"
#include "tools/teletext/text/html_text.h"

namespace ttx::tool {
namespace {

constexpr char documentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tt xmlns=\"http://www.w3.org/ns/ttml\" xmlns:ttp=\"http://www.w3.org/ns/ttml#parameter\" "
    "xmlns:tts=\"http://www.w3.org/ns/ttml#styling\" xmlns:ebuttm=\"urn:ebu:tt:metadata\" "
    "xml:lang=\"";

constexpr char documentRest[] =
    "\" ttp:timeBase=\"media\" ttp:cellResolution=\"40 25\">\n"
    "  <head>\n"
    "    <metadata>\n"
    "      <ebuttm:documentMetadata>\n"
    "        <ebuttm:conformsToStandard>urn:ebu:tt:distribution:2014-01"
    "</ebuttm:conformsToStandard>\n"
    "      </ebuttm:documentMetadata>\n"
    "    </metadata>\n";

// XML text and attribute values: the markup characters as entities, and the
// control characters XML 1.0 does not allow as a replacement character.
std::string XmlEscape(std::string_view text) {
    std::string out;
    // As in the HTML export; the bytes of a character beyond ASCII pass as
    // they are.
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        if (unit < 0x80) {
            AppendHtmlChar(out, unit);
        } else {
            out += byte;
        }
    }
    return out;
}

// The cell is the unit of size: a font of one cell's height, twice that
// for double height, centred lines; each colour and background by name.
void WriteStyling(std::ostream& out, bool plain) {
    out << "    <styling>\n"
           "      <style xml:id=\"screen\" tts:fontFamily=\"monospaceSansSerif\" "
           "tts:fontSize=\"100%\" tts:lineHeight=\"normal\" tts:textAlign=\"center\" "
           "tts:color=\"#FFFFFF\"/>\n"
           "      <style xml:id=\"double\" tts:fontSize=\"200%\"/>\n";
    if (!plain) {
        for (const Colour colour : allColours) {
            out << "      <style xml:id=\"" << ColourName(colour) << "\" tts:color=\""
                << ColourHex(colour) << "\"/>\n";
        }
        for (const Colour colour : allColours) {
            out << "      <style xml:id=\"bg_" << ColourName(colour) << "\" tts:backgroundColor=\""
                << ColourHex(colour) << "\"/>\n";
        }
    }
    out << "    </styling>\n";
}

// Row r's region starts at the top of that row (row 0, the header, above
// it) and reaches the bottom of the screen; a cue of unknown row sits at
// the bottom of row 23.
void WriteLayout(std::ostream& out) {
    out << "    <layout>\n"
           "      <region xml:id=\"bottom\" tts:origin=\"0% 4%\" tts:extent=\"100% 92%\" "
           "tts:displayAlign=\"after\"/>\n";
    for (int row = 1; row < 25; ++row) {
        out << "      <region xml:id=\"row" << row << "\" tts:origin=\"0% " << row * 4
            << "%\" tts:extent=\"100% " << 100 - row * 4 << "%\" tts:displayAlign=\"before\"/>\n";
    }
    out << "    </layout>\n";
}

std::string SpanStyle(const CueLine& line, const TextRun& run, bool plain) {
    std::string style;
    if (!plain) {
        style = std::string(ColourName(run.foreground)) + " bg_" +
                std::string(ColourName(run.background));
    }
    if (line.doubleHeight) style += style.empty() ? "double" : " double";
    return style;
}

void WriteParagraph(std::ostream& out, const Cue& cue, std::size_t number, bool plain) {
    const int row = cue.lines.empty() ? 0 : cue.lines.front().row;
    out << "      <p xml:id=\"cue" << number << "\" begin=\"" << CueTimestamp(cue.startMs, '.')
        << "\" end=\"" << CueTimestamp(cue.endMs, '.') << "\" region=\""
        << (row > 0 ? "row" + std::to_string(row) : std::string("bottom"))
        << "\" style=\"screen\">";
    for (std::size_t i = 0; i < cue.lines.size(); ++i) {
        if (i > 0) out << "<br/>";
        const CueLine& line = cue.lines[i];
        for (const TextRun& run : line.runs) {
            const std::string style = SpanStyle(line, run, plain);
            out << "<span" << (style.empty() ? "" : " style=\"" + style + '"') << '>'
                << XmlEscape(run.text) << "</span>";
        }
    }
    out << "</p>\n";
}

}  // namespace

void WriteTtmlCues(std::ostream& out, std::span<const Cue> cues, const CueSource& source,
                   const CueWriteOptions& options, const CuePart& part) {
    if (part.opening) {
        out << documentStart << XmlEscape(source.language.empty() ? "und" : source.language)
            << documentRest;
        WriteStyling(out, options.plain);
        WriteLayout(out);
        out << "  </head>\n  <body>\n    <div>\n";
    }
    // The ids count the document's cues from 1.
    for (std::size_t i = 0; i < cues.size(); ++i)
        WriteParagraph(out, cues[i], part.first + i + 1, options.plain);
    if (part.closing) out << ttmlClosing;
}

}  // namespace ttx::tool
