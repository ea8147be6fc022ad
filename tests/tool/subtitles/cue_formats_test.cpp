// The subtitle formats: a coloured cue on a known row in each of them, the
// same without colour, the escapes each format needs, and live output that
// adds up to the whole file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>

#include "tools/teletext/subtitles/cue_stream.h"
#include "tools/teletext/subtitles/subtitle_cues.h"

namespace ttx::tool {
namespace {

// The expected texts below repeat these values in each format's own way: JSON prints the PID in
// decimal, so 0x200 comes out as 512, and TTML puts "eng" in xml:lang.
const CueSource source = {888, 0x200, "eng"};

// A speaker in yellow on a double-height row 20, the answer in cyan on blue
// two rows below.
Cue SpeakerCue() {
    // Row 21 stays free, as the double-height row 20 covers it too. The two runs differ only in
    // colour, so a coloured format has to change colour in the middle of the line.
    CueLine first{20,
                  true,
                  {{"Who is ", Colour::white, Colour::black, true},
                   {"there?", Colour::yellow, Colour::black, true}}};
    // This is the one background that is not black, so it shows which formats carry a background
    // at all: the SubRip text expected below keeps only the cyan.
    CueLine second{22, false, {{"Only me.", Colour::cyan, Colour::blue, true}}};
    return {1000, 3500, 90000, {first, second}};
}

std::string Written(const std::vector<Cue>& cues, CueFormat format, bool plain = false) {
    std::ostringstream out;
    WriteCues(out, cues, format, source, {.plain = plain});
    return out.str();
}

// What a format writes before its first cue: its file for no cues, without
// the closing.
std::string Header(CueFormat format, bool plain) {
    // JSON is given outright and not cut from the empty file: its closing begins with the line
    // break after the last cue, which the expected cue text below leaves out.
    if (format == CueFormat::json) return "[\n";
    std::string text = Written({}, format, plain);
    // The cut goes by length alone, so the text must really end with the closing. A closing longer
    // than the text would wrap the unsigned difference, and nothing would be cut.
    return text.substr(0, text.size() - CueClosing(format).size());
}

// Expected between the WEBVTT line and the first cue, in coloured output only. The first rule
// makes white on black the default, which is why a run in those colours needs no class. The blank
// line at the end closes the block; without it the first cue would be read as part of the style.
constexpr char vttStyle[] =
    "STYLE\n"
    "::cue { color: #FFFFFF; background-color: #000000; }\n"
    "::cue(.black) { color: #000000; }\n::cue(.red) { color: #FF0000; }\n"
    "::cue(.lime) { color: #00FF00; }\n::cue(.yellow) { color: #FFFF00; }\n"
    "::cue(.blue) { color: #0000FF; }\n::cue(.magenta) { color: #FF00FF; }\n"
    "::cue(.cyan) { color: #00FFFF; }\n::cue(.white) { color: #FFFFFF; }\n"
    "::cue(.bg_black) { background-color: #000000; }\n"
    "::cue(.bg_red) { background-color: #FF0000; }\n"
    "::cue(.bg_lime) { background-color: #00FF00; }\n"
    "::cue(.bg_yellow) { background-color: #FFFF00; }\n"
    "::cue(.bg_blue) { background-color: #0000FF; }\n"
    "::cue(.bg_magenta) { background-color: #FF00FF; }\n"
    "::cue(.bg_cyan) { background-color: #00FFFF; }\n"
    "::cue(.bg_white) { background-color: #FFFFFF; }\n\n";

TEST(CueFormatsTest, EachFormatGivesTheColoursAndThePlace) {
    struct Case {
        CueFormat format;
        bool plain;
        std::string header;  // what the file holds before its cues
        std::string cue;
    };
    // Places follow from 25 rows: row 20 is 20 / 25 = 80% down in WebVTT, and 400 of 500 units in
    // ASS, centred at 320 of 640. ASS writes colours as blue, green, red, so yellow FFFF00 becomes
    // 00FFFF and blue 0000FF becomes FF0000. Plain output drops colours but keeps place and double
    // height where the format has them. ASS has one header for both kinds, so its plain case asks
    // for the coloured one; TTML has two.
    const Case cases[] = {
        {CueFormat::srt, false, "",
         "1\n00:00:01,000 --> 00:00:03,500\nWho is <font color=\"#FFFF00\">there?</font>\n"
         "<font color=\"#00FFFF\">Only me.</font>\n\n"},
        {CueFormat::srt, true, "", "1\n00:00:01,000 --> 00:00:03,500\nWho is there?\nOnly me.\n\n"},
        {CueFormat::vtt, false, std::string("WEBVTT\n\n") + vttStyle,
         "00:00:01.000 --> 00:00:03.500 line:80%\nWho is <c.yellow>there?</c>\n"
         "<c.cyan.bg_blue>Only me.</c>\n\n"},
        {CueFormat::vtt, true, "WEBVTT\n\n",
         "00:00:01.000 --> 00:00:03.500 line:80%\nWho is there?\nOnly me.\n\n"},
        {CueFormat::ass, false, Header(CueFormat::ass, false),
         "Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,{\\an8\\pos(320,400)}{\\fs40}Who is "
         "{\\c&H00FFFF&}there?\\N{\\fs20\\c&HFFFF00&\\3c&HFF0000&}Only me.\n"},
        {CueFormat::ass, true, Header(CueFormat::ass, false),
         "Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,{\\an8\\pos(320,400)}{\\fs40}Who is "
         "there?\\N{\\fs20}Only me.\n"},
        {CueFormat::ttml, false, Header(CueFormat::ttml, false),
         "      <p xml:id=\"cue1\" begin=\"00:00:01.000\" end=\"00:00:03.500\" region=\"row20\" "
         "style=\"screen\"><span style=\"white bg_black double\">Who is </span><span "
         "style=\"yellow bg_black double\">there?</span><br/><span style=\"cyan bg_blue\">Only "
         "me.</span></p>\n"},
        {CueFormat::ttml, true, Header(CueFormat::ttml, true),
         "      <p xml:id=\"cue1\" begin=\"00:00:01.000\" end=\"00:00:03.500\" region=\"row20\" "
         "style=\"screen\"><span style=\"double\">Who is </span><span "
         "style=\"double\">there?</span><br/><span>Only me.</span></p>\n"},
        {CueFormat::json, false, "[\n",
         "  {\"start\": 1.000, \"end\": 3.500, \"pts\": 90000, \"page\": 888, \"pid\": 512, "
         "\"language\": \"eng\", \"lines\": [{\"row\": 20, \"text\": \"Who is there?\", "
         "\"doubleHeight\": true, \"runs\": [{\"text\": \"Who is \", \"colour\": \"white\", "
         "\"background\": \"black\", \"boxed\": true}, {\"text\": \"there?\", \"colour\": "
         "\"yellow\", \"background\": \"black\", \"boxed\": true}]}, {\"row\": 22, \"text\": "
         "\"Only me.\", \"doubleHeight\": false, \"runs\": [{\"text\": \"Only me.\", \"colour\": "
         "\"cyan\", \"background\": \"blue\", \"boxed\": true}]}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + (c.plain ? " plain" : ""));
        // The whole file is compared, so a stray byte before, between or after the cues fails too.
        // The ASS and TTML headers come from the writer itself here, so their content is left to
        // the next test.
        EXPECT_EQ(Written({SpeakerCue()}, c.format, c.plain),
                  c.header + c.cue + std::string(CueClosing(c.format)));
    }
}

TEST(CueFormatsTest, HeadersNameTheScreenAndItsColours) {
    const std::string ass = Written({}, CueFormat::ass);
    // 500 units over 25 rows make 20 units a row, which is also the font size in the style below.
    // That is how row 20 lands on 400 and why double height is size 40.
    EXPECT_NE(ass.find("PlayResX: 640\nPlayResY: 500\n"), std::string::npos);
    // An opaque box, black, behind white text.
    EXPECT_NE(ass.find("Style: Default,Monospace,20,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,"
                       "0,0,0,0,100,100,0,0,3,"),
              std::string::npos);
    const std::string ttml = Written({}, CueFormat::ttml);
    // Looked for piece by piece, so the rest of the header may change freely. A region starts at
    // its row and reaches the bottom of the screen: row 20 at 80% with 20% left, row 24 at 24 / 25
    // = 96% with 4% left.
    for (const char* part :
         {"<tt xmlns=\"http://www.w3.org/ns/ttml\"",
          " xml:lang=\"eng\" ttp:timeBase=\"media\" "
          "ttp:cellResolution=\"40 25\">",
          "<style xml:id=\"yellow\" tts:color=\"#FFFF00\"/>",
          "<style xml:id=\"bg_blue\" tts:backgroundColor=\"#0000FF\"/>",
          "<region xml:id=\"row20\" tts:origin=\"0% 80%\" tts:extent=\"100% 20%\" "
          "tts:displayAlign=\"before\"/>",
          "<region xml:id=\"row24\" tts:origin=\"0% 96%\" tts:extent=\"100% 4%\""}) {
        EXPECT_NE(ttml.find(part), std::string::npos) << part;
    }
    // Plain output must not even define the colour styles, as no span refers to them.
    EXPECT_EQ(Written({}, CueFormat::ttml, true).find("xml:id=\"yellow\""), std::string::npos);
}

TEST(CueFormatsTest, TextIsEscapedAsEachFormatNeedsAndAnUnknownRowHasNoPlace) {
    // One text holds what is special in some format: tag brackets, an ampersand, quotes, braces, a
    // backslash before N, and a control code. PlainLine gives no known row, so WebVTT has no line
    // setting, ASS no position, and TTML falls back to the region "bottom".
    const std::vector<Cue> cues = {{0, 1000, 0, {PlainLine("a<b>&\"c\" {x}\\N\x01")}}};
    struct Case {
        CueFormat format;
        const char* line;
    };
    const Case cases[] = {
        // SubRip has no escapes: players read its tags.
        {CueFormat::srt, "00:00:00,000 --> 00:00:01,000\na<b>&\"c\" {x}\\N\x01\n"},
        {CueFormat::vtt, "00:00:00.000 --> 00:00:01.000\na&lt;b&gt;&amp;\"c\" {x}\\N\x01\n"},
        {CueFormat::ass, ",,0,0,0,,a<b>&\"c\" \\{x\\}\\\u2060N\x01\n"},
        {CueFormat::ttml,
         "region=\"bottom\" style=\"screen\"><span style=\"white bg_black\">"
         "a&lt;b&gt;&amp;&quot;c&quot; {x}\\N\xEF\xBF\xBD</span></p>"},
        {CueFormat::json, "\"text\": \"a<b>&\\\"c\\\" {x}\\\\N\\u0001\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const std::string text = Written(cues, c.format);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
    // The language goes into an XML attribute, where a bare quote would end the value early.
    std::ostringstream out;
    WriteCues(out, {}, CueFormat::ttml, {888, 0x200, "a\"b"});
    EXPECT_NE(out.str().find("xml:lang=\"a&quot;b\""), std::string::npos);
}

std::string FileText(const std::string& path) {
    // Binary mode keeps line ends as they were written. A file that cannot be opened reads as
    // empty.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The cues as a live stream gives them: in runs of any length (none too),
// each run complete, the last ones at the end. After each run the file is
// the whole file of the cues so far without its closing (a cue's number or
// id counts on from the runs before), and at the end the whole file.
TEST(CueFormatsTest, LiveOutputAddsUpToTheWholeFile) {
    std::vector<Cue> cues;
    // Cue i starts at (i + 1) seconds and lasts 500 ms, so times rise without overlap. Its own
    // number in the second line makes a lost, doubled or swapped cue show up in the comparison.
    for (unsigned i = 0; i < 30; ++i) {
        Cue cue = SpeakerCue();
        cue.startMs = 1000u * (i + 1);
        cue.endMs = cue.startMs + 500;
        cue.lines[1].runs[0].text = "Line " + std::to_string(i);
        cues.push_back(cue);
    }
    struct Case {
        CueFormat format;
        bool plain;
    };
    const Case cases[] = {{CueFormat::srt, false}, {CueFormat::vtt, false},
                          {CueFormat::vtt, true},  {CueFormat::ass, false},
                          {CueFormat::ass, true},  {CueFormat::ttml, false},
                          {CueFormat::ttml, true}, {CueFormat::json, false}};
    // The lengths of the runs, the rest at the end: one at a time, none
    // until the end, all before it, and runs of mixed lengths.
    const std::vector<std::vector<std::size_t>> splits = {
        std::vector<std::size_t>(30, 1), {}, {30}, {0, 2, 0, 1, 5, 3, 0, 7}, {1, 28}};
    // The mixed runs add up to 18 cues and the last split to 29, which leaves 12 and 1 for Finish;
    // the splits that add up to 30 leave it none. No split may exceed 30, or subspan would reach
    // past the cues.
    for (const Case& c : cases) {
        for (std::size_t split = 0; split < splits.size(); ++split) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + (c.plain ? " plain" : "") +
                         " split " + std::to_string(split));
            const std::string path = testing::TempDir() + "live-cues-" +
                                     std::to_string(static_cast<int>(c.format)) +
                                     (c.plain ? "p" : "") + std::to_string(split);
            OutputFile output;
            std::string error;
            ASSERT_TRUE(output.Open(path, error)) << error;
            CueStream stream(output, c.format, source, {.plain = c.plain});
            std::size_t written = 0;
            for (const std::size_t length : splits[split]) {
                ASSERT_TRUE(stream.Write(std::span(cues).subspan(written, length)));
                written += length;
                // Runs of no cues before the first cue must leave the file empty: even the header
                // waits for a cue or for Finish.
                if (written == 0) {
                    EXPECT_EQ(FileText(path), "");
                    continue;
                }
                std::string complete =
                    Written({cues.begin(), cues.begin() + static_cast<std::ptrdiff_t>(written)},
                            c.format, c.plain);
                complete.resize(complete.size() - CueClosing(c.format).size());
                // The file is read while the output is still open, so Write must have passed its
                // bytes on to the file before it returns, not kept them in a buffer.
                EXPECT_EQ(FileText(path), complete);
            }
            // Finish takes what the runs left, possibly nothing, and has to add the closing in
            // either case. The output is closed before the last comparison, so a failed close is
            // caught first.
            stream.Finish(std::span(cues).subspan(written));
            ASSERT_EQ(output.Close(), 0);
            EXPECT_EQ(FileText(path), Written(cues, c.format, c.plain));
            std::remove(path.c_str());
        }
    }
}

// A live run that gave no cue still writes the file of none.
TEST(CueFormatsTest, LiveOutputOfNoCueIsTheEmptyFile) {
    for (const CueFormat format :
         {CueFormat::srt, CueFormat::vtt, CueFormat::ass, CueFormat::ttml, CueFormat::json}) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::string path =
            testing::TempDir() + "live-none-" + std::to_string(static_cast<int>(format));
        OutputFile output;
        std::string error;
        ASSERT_TRUE(output.Open(path, error)) << error;
        CueStream stream(output, format, source);
        // An empty run before an empty Finish must not write a header that Finish would then write
        // again.
        ASSERT_TRUE(stream.Write({}));
        stream.Finish({});
        ASSERT_EQ(output.Close(), 0);
        EXPECT_EQ(FileText(path), Written({}, format));
        std::remove(path.c_str());
    }
}

}  // namespace
}  // namespace ttx::tool
