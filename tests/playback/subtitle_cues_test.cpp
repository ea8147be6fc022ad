// Subtitle cues: times across the PTS wrap, ends, and the lines as read.
#include "tools/teletext/subtitle_cues.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ttx::tool {
namespace {

// Line n starts at unit 41 * n: up to 40 characters, then a 0 unit that the zeroed record already
// holds. Longer input is cut so that it cannot overwrite that 0.
SubtitleText Text(std::int64_t pts, std::u16string line0, std::u16string line1 = u"") {
    SubtitleText text{};
    text.size = sizeof text;
    text.pts = pts;
    for (std::size_t i = 0; i < line0.size() && i < 40; ++i) text.text[i] = line0[i];
    for (std::size_t i = 0; i < line1.size() && i < 40; ++i) text.text[41 + i] = line1[i];
    return text;
}

constexpr std::int64_t wrap = 1ll << 33;

TEST(SubtitleCuesTest, TimesRunOnAcrossTheWrapAndCuesEndAtTheNextText) {
    const std::uint64_t first = wrap - 90 * 1000;  // one second before the wrap
    // PTS ticks are 90 per ms. The second PTS, 135000, lies past the wrap: 90000 ticks to the wrap
    // plus 135000 make 225000, or 2500 ms after `first`. The literal is split after \x0B because
    // the "a" of "after" would otherwise extend the hex escape.
    const std::vector<SubtitleText> texts = {
        Text(wrap - 90 * 500, u"   before the wrap  "),
        Text(90 * 1500,
             u"\x0D\x0B\x0B"
             u"after it",
             u"  second line "),
        Text(90 * 3000, u"          "),  // a blank text ends the cue and starts none
        Text(90 * 9000, u"last"),
    };
    const auto cues = MakeCues(texts, first, 4000);
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0].startMs, 500u);
    EXPECT_EQ(cues[0].endMs, 2500u);
    EXPECT_EQ(cues[0].lines, std::vector<std::string>{"before the wrap"});
    EXPECT_EQ(cues[1].startMs, 2500u);
    // The blank text at 4000 ms ends this cue before its maximum, 2500 + 4000 = 6500.
    EXPECT_EQ(cues[1].endMs, 4000u);
    EXPECT_EQ(cues[1].lines, (std::vector<std::string>{"after it", "second line"}));
    EXPECT_EQ(cues[2].startMs, 10000u);
    EXPECT_EQ(cues[2].endMs, 14000u);  // the maximum
}

TEST(SubtitleCuesTest, WritesEachFormat) {
    // 61001 ms needs zero padding in every field, and 3723456 ms reaches the hours: 1 h 2 min 3 s
    // 456 ms.
    const std::vector<Cue> cues = {{61001,
                                    3723456,
                                    {"Gr\xC3\xBC\xC3\x9F"
                                     "e",
                                     "\"quoted\""}}};
    struct Case {
        CueFormat format;
        const char* text;
    };
    const Case cases[] = {
        {CueFormat::srt,
         "1\n00:01:01,001 --> 01:02:03,456\nGr\xC3\xBC\xC3\x9F"
         "e\n\"quoted\"\n\n"},
        {CueFormat::vtt,
         "WEBVTT\n\n00:01:01.001 --> 01:02:03.456\nGr\xC3\xBC\xC3\x9F"
         "e\n\"quoted\"\n\n"},
        {CueFormat::json,
         "[\n  {\"start\": 61.001, \"end\": 3723.456, \"lines\": [\"Gr\xC3\xBC\xC3\x9F"
         "e\", \"\\\"quoted\\\"\"]}\n]\n"},
    };
    for (const Case& c : cases) {
        // A fresh stream for each format, since the whole output is compared.
        std::ostringstream out;
        WriteCues(out, cues, c.format);
        EXPECT_EQ(out.str(), c.text);
    }
}

}  // namespace
}  // namespace ttx::tool
