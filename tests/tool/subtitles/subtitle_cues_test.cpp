// Subtitle cues: where they end, how starts stay in order, and the formats.
#include "tools/teletext/subtitles/subtitle_cues.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ttx::tool {
namespace {

using Lines = std::vector<std::string>;

std::vector<CueLine> Plain(const Lines& texts) {
    std::vector<CueLine> lines;
    for (const std::string& text : texts) lines.push_back(PlainLine(text));
    return lines;
}

Lines TextsOf(const Cue& cue) {
    Lines texts;
    for (const CueLine& line : cue.lines) texts.push_back(line.Text());
    return texts;
}

TEST(SubtitleCuesTest, ACueEndsAtTheNextTextTheMaximumOrTheEndOfTheStream) {
    const std::vector<TimedText> texts = {
        {500, 1, Plain({"first"})},  {2500, 2, Plain({"second", "line"})},
        {3000, 3, Plain({})},  // a blank text ends the cue and starts none
        {10000, 4, Plain({"long"})}, {20000, 5, Plain({"last"})},
    };
    const auto cues = MakeCues(texts, 4000, 21500);
    ASSERT_EQ(cues.size(), 4u);
    const std::uint64_t ends[] = {2500, 3000, 14000, 21500};
    for (std::size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cues[i].endMs, ends[i]);
    }
    EXPECT_EQ(TextsOf(cues[1]), (Lines{"second", "line"}));
    EXPECT_EQ(cues[1].pts, 2);
}

TEST(SubtitleCuesTest, StartsNeverGoBackAndNoCueIsShorterThanAFrame) {
    // Two texts at one time, then one before them; the stream ends at the last.
    const std::vector<TimedText> texts = {{1000, 1, Plain({"a"})}, {1000, 2, Plain({"b"})},
                                          {900, 3, Plain({"c"})},  {5000, 4, Plain({"d"})},
                                          {7000, 5, Plain({"e"})}, {7030, 6, Plain({"f"})}};
    const auto cues = MakeCues(texts, 10000, 9000);
    // a and b were replaced within a millisecond, e within 30: never on screen.
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(TextsOf(cues[0]), Lines{"c"});
    EXPECT_EQ(cues[0].startMs, 1002u);
    EXPECT_EQ(cues[0].endMs, 5000u);
    EXPECT_EQ(TextsOf(cues[2]), Lines{"f"});
    // The last cue ends with the stream.
    EXPECT_EQ(cues[2].endMs, 9000u);
    // One that starts at the end of the stream shows a frame.
    const auto atTheEnd = MakeCues({{9000, 7, Plain({"g"})}}, 10000, 9000);
    ASSERT_EQ(atTheEnd.size(), 1u);
    EXPECT_EQ(atTheEnd[0].endMs, 9000u + shortestCueMs);
}

TEST(SubtitleCuesTest, ANegativeOffsetClipsAtZero) {
    const std::vector<TimedText> texts = {
        {-3000, 1, Plain({"gone"})}, {-1000, 2, Plain({"clipped"})}, {2000, 3, Plain({"kept"})}};
    CueClipping clipping;
    const auto cues = MakeCues(texts, 1500, 10000, &clipping);
    EXPECT_EQ(clipping.leftOut, 1u);
    EXPECT_EQ(clipping.cut, 1u);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(TextsOf(cues[0]), Lines{"clipped"});
    EXPECT_EQ(cues[0].startMs, 0u);
    EXPECT_EQ(cues[0].endMs, 500u);
    EXPECT_EQ(cues[1].startMs, 2000u);
}

TEST(SubtitleCuesTest, WritesTimesPastAnHourAndTextAsItCame) {
    const std::vector<Cue> cues = {{61001, 3723456, 8589934591,
                                    Plain({"Gr\xC3\xBC\xC3\x9F"
                                           "e",
                                           "\"quoted\""})}};
    struct Case {
        CueFormat format;
        const char* text;
    };
    // Plain: the text of a white line on no known row is written as it came.
    const Case cases[] = {
        {CueFormat::srt,
         "1\n00:01:01,001 --> 01:02:03,456\nGr\xC3\xBC\xC3\x9F"
         "e\n\"quoted\"\n\n"},
        {CueFormat::vtt,
         "WEBVTT\n\n00:01:01.001 --> 01:02:03.456\nGr\xC3\xBC\xC3\x9F"
         "e\n\"quoted\"\n\n"},
        {CueFormat::json,
         "[\n  {\"start\": 61.001, \"end\": 3723.456, \"pts\": 8589934591, \"page\": 150, "
         "\"pid\": 5104, \"language\": \"deu\", \"lines\": [{\"row\": 0, \"text\": "
         "\"Gr\xC3\xBC\xC3\x9F"
         "e\", \"doubleHeight\": false, \"runs\": [{\"text\": \"Gr\xC3\xBC\xC3\x9F"
         "e\", \"colour\": \"white\", \"background\": \"black\", \"boxed\": false}]}, "
         "{\"row\": 0, \"text\": \"\\\"quoted\\\"\", \"doubleHeight\": false, \"runs\": "
         "[{\"text\": \"\\\"quoted\\\"\", \"colour\": \"white\", \"background\": \"black\", "
         "\"boxed\": false}]}]}\n]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        std::ostringstream out;
        WriteCues(out, cues, c.format, {150, 0x13F0, "deu"}, {.plain = true});
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(SubtitleCuesTest, FileNamesFillEveryFieldOfThePattern) {
    EXPECT_EQ(CueFileName("out/{lang}-{page}-{pid}.{page}.srt", {777, 0x241, "ita"}),
              "out/ita-777-0x0241.777.srt");
    EXPECT_EQ(CueFileName("{lang}{{page}}", {150, 0x13F0, ""}), "und{150}");
}

}  // namespace
}  // namespace ttx::tool
