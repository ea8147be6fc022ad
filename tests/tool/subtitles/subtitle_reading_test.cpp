// What the tool reads for subtitles besides the module's texts: lines as
// shown, page headers (subtitle flag, national option), the subtitle
// page's receptions on the stream's time, and the closing headers.
#include <gtest/gtest.h>

#include <cstring>

#include "host/module_records.h"
#include "tools/encoder/page_builder.h"
#include "tools/teletext/playback/completion_model.h"
#include "tools/teletext/playback/end_of_input.h"
#include "tools/teletext/stream/page_header_scan.h"
#include "tools/teletext/stream/subtitle_page_finder.h"
#include "tools/teletext/subtitles/screen_text.h"
#include "tools/teletext/subtitles/subtitle_clock.h"

namespace ttx::tool {
namespace {

using encoder::PageBuilder;
using Lines = std::vector<std::string>;

SubtitleText Text(std::u16string line0, std::u16string line1 = u"") {
    // The zeroed text matters: what a short line does not fill stays 0, as does the cell between
    // the two lines.
    SubtitleText text{};
    for (std::size_t i = 0; i < line0.size() && i < 40; ++i) text.text[i] = line0[i];
    // The second line starts at 41, not 40: each line takes 40 characters and one more cell.
    // Longer input is cut at 40, so it cannot run into the next line.
    for (std::size_t i = 0; i < line1.size() && i < 40; ++i) text.text[41 + i] = line1[i];
    return text;
}

TEST(ScreenLinesTest, ControlCodesAreSpacesAndBlanksAroundAreTrimmed) {
    struct Case {
        const char* name;
        SubtitleText text;
        bool english;
        Lines lines;
    };
    // A control code counts as one space: 0x03 between "out." and "Would" gives a single space,
    // while those at the start are trimmed away. Spaces inside a line are kept, so two stay two.
    // In the English subset "_" reads as "#" and "#" as the pound sign, so "_1 = #5" becomes "#1 =
    // £5".
    const Case cases[] = {
        // The identity table leaves a colour code between two words.
        {"attribute between words", Text(u"\x0D\x07out.\x03Would  "), false, {"out. Would"}},
        {"national table's spaces", Text(u"  out.  Would "), false, {"out.  Would"}},
        {"blank line left out", Text(u"\x0B\x0B   ", u"\x07second"), false, {"second"}},
        {"English subset", Text(u"_1 = #5"), true, {"#1 = \u00A35"}},
        {"no subset otherwise", Text(u"_1"), false, {"_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenLines(c.text, c.english), c.lines);
    }
}

std::vector<std::uint8_t> OnePes(const PageBuilder& page, std::uint64_t pts) {
    // Only the first PES is kept, so the page must be small enough to fit in one.
    return page.Pes(pts).front();
}

TEST(PageHeaderScanTest, CountsPagesSubtitleFlagsAndNationalOptions) {
    PageHeaderScan scan;
    for (int i = 0; i < 3; ++i) {
        // The page number is written in hex digits but looked up in decimal: 0x150 is found below
        // as 150.
        scan.Feed(0x100, OnePes(PageBuilder(0x150).Control({.subtitle = true, .nationalOption = 1}),
                                90000));
        scan.Feed(0x100, OnePes(PageBuilder(0x100).Control({.nationalOption = 1}), 90000));
    }
    // Magazine 8, a hex page, and one damaged flag on 0x101.
    scan.Feed(0x100, OnePes(PageBuilder(0x8FF).Control({.nationalOption = 4}), 90000));
    scan.Feed(0x101, OnePes(PageBuilder(0x801).Control({.nationalOption = 4}), 90000));
    // One flagged header out of three must not make 801 a subtitle page, and the option bits of
    // the other two still win.
    scan.Feed(0x101, OnePes(PageBuilder(0x801).Control({.subtitle = true}), 90000));
    scan.Feed(0x101, OnePes(PageBuilder(0x801).Control({.nationalOption = 4}), 90000));

    const PidHeaders& first = scan.Of(0x100);
    // Seven headers came on this PID but only pages 150 and 100 are listed, as 0x8FF is not a
    // decimal page number.
    ASSERT_EQ(first.pages.size(), 2u);
    EXPECT_TRUE(first.pages.at(150).IsSubtitle());
    EXPECT_FALSE(first.pages.at(100).IsSubtitle());
    EXPECT_EQ(first.pages.at(150).headers, 3u);
    EXPECT_EQ(MostUsedNationalOption(first), 1);
    const PidHeaders& second = scan.Of(0x101);
    EXPECT_FALSE(second.pages.at(801).IsSubtitle());
    EXPECT_EQ(MostUsedNationalOption(second), 4);
    // A PID that was not fed can still be asked for; it just has no option to report.
    EXPECT_FALSE(MostUsedNationalOption(scan.Of(0x102)));
}

TEST(PageHeaderScanTest, LanguagesOfTheLatinOptions) {
    // The place in the list is the option's value, so option 4 is "fra", which the channel
    // language test below relies on. Option 7 has no language.
    const char* languages[] = {"eng", "deu", "swe", "ita", "fra", "por", "cze"};
    for (std::uint8_t option = 0; option < 7; ++option) {
        EXPECT_EQ(LanguageOfNationalOption(option), languages[option]);
    }
    EXPECT_FALSE(LanguageOfNationalOption(7));
}

TEST(SubtitlePageFinderTest, TakesTheLowestFlaggedPageOfTheFirstPidAndFindsPagesOnOtherPids) {
    Survey survey;
    survey.streams = {{.pid = 0x300}, {.pid = 0x301}};
    // The feeding order is mixed on purpose: 889 comes before 888, and PID 0x300 gets its flagged
    // page last. The result must follow the order of the streams and then the page number. Page
    // 100 has no flag and is left out.
    survey.headers.Feed(0x300, OnePes(PageBuilder(0x100), 1));
    survey.headers.Feed(0x301, OnePes(PageBuilder(0x889).Control({.subtitle = true}), 1));
    survey.headers.Feed(0x301, OnePes(PageBuilder(0x888).Control({.subtitle = true}), 1));
    survey.headers.Feed(0x300, OnePes(PageBuilder(0x777).Control({.subtitle = true}), 1));

    const auto found = FindSubtitlePages(survey, std::nullopt);
    const std::vector<SubtitlePageChoice> expected = {{0x300, 777}, {0x301, 888}, {0x301, 889}};
    EXPECT_EQ(found.pages, expected);
    EXPECT_EQ(FindSubtitlePages(survey, 0x301).pages.front(), (SubtitlePageChoice{0x301, 888}));
    EXPECT_EQ(PidOfPage(survey, 889), 0x301);
    EXPECT_FALSE(PidOfPage(survey, 555));
    // The PID given last is the one already in use and is not to be listed again.
    EXPECT_EQ(OtherPidsOfPage(survey, 889, 0x300), std::vector<std::uint16_t>{0x301});
}

TEST(SubtitlePageFinderTest, PrefersADescriptorPageWhoseHeadersCameOnItsPid) {
    // Magazine 7 and page 0x77 make page 777. Both PIDs list it, but only 0x241 carries its
    // headers, so that one must come first although 0x240 is the first stream. The other stays in
    // the list as second choice.
    ts::TeletextPage listed{
        .language = "ita", .teletextType = 2, .magazineBits = 7, .pageBcd = 0x77};
    Survey survey;
    survey.streams = {{.pid = 0x240, .pages = {listed}}, {.pid = 0x241, .pages = {listed}}};
    survey.headers.Feed(0x241, OnePes(PageBuilder(0x777), 1));
    const auto found = FindSubtitlePages(survey, std::nullopt);
    ASSERT_EQ(found.pages.size(), 2u);
    EXPECT_EQ(found.pages[0], (SubtitlePageChoice{0x241, 777}));
    EXPECT_EQ(PidOfPage(survey, 777), 0x241);
}

TEST(ChannelLanguageTest, GivenElseTheDescriptorsElseTheHeadersOptionBits) {
    struct Case {
        const char* name;
        const char* descriptor;  // "" for a stream without PSI
        std::optional<std::string> given;
        bool headers;  // headers with option 4 (French) come on the PID
        const char* language;
    };
    // The order of preference is the given language, the descriptor's, then the one from the
    // header's option bits. "und" counts as no answer, so option 4 decides and gives "fra". With
    // none of them the language is empty, and choosing the channel still succeeds.
    const Case cases[] = {
        {"descriptor", "ita", std::nullopt, true, "ita"},
        {"given", "ita", "deu", true, "deu"},
        {"undetermined descriptor", "und", std::nullopt, true, "fra"},
        {"no PSI", "", std::nullopt, true, "fra"},
        {"nothing to go by", "", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Survey survey;
        survey.streams = {{.pid = 0x200}};
        if (*c.descriptor != '\0') {
            survey.streams[0].pages = {
                {.language = c.descriptor, .teletextType = 1, .magazineBits = 1, .pageBcd = 0}};
        }
        if (c.headers) {
            survey.headers.Feed(0x200,
                                OnePes(PageBuilder(0x100).Control({.nationalOption = 4}), 1));
        }
        ChannelOptions options;
        options.language = c.given;
        Channel channel;
        std::string error;
        ASSERT_TRUE(ChooseChannel(survey, options, channel, error)) << error;
        EXPECT_EQ(channel.language, c.language);
        // What the module gets in the channel record.
        const char* sent =
            reinterpret_cast<const char*>(channel.record.data()) + channel_info::language;
        // The record has three bytes for the language with no terminator to rely on, so they are
        // read by length. An empty language is expected as three zero bytes.
        EXPECT_EQ(std::string(sent, 3),
                  std::string(c.language).append(3 - std::strlen(c.language), '\0'));
    }
}

std::vector<std::uint8_t> Pes(const PageBuilder& page, std::optional<std::uint64_t> pts) {
    // Unlike OnePes, this can leave the PTS out, which the clock test needs for a header without a
    // time.
    std::vector<encoder::TeletextPacket> packets = page.Packets();
    return encoder::PacketsToPes(packets, {.pts = pts}).front();
}

TEST(SubtitleClockTest, AReceptionBeginsAtItsHeaderAndEndsAtTheNextHeaderOfItsMagazine) {
    constexpr std::uint64_t second = 90000;
    SubtitleClock clock(801);
    // The first PTS is time 0, so 10 s becomes 0 ms. Page 0x100 is in magazine 1 and ends nothing;
    // 0x8FF at 12 s is in magazine 8 and completes the reception at 2000 ms, which takes that
    // header's PTS as its modulePts. The reception begun at 13 s is completed by a header without
    // a PTS and so keeps 13 s. The last header's own reception is still open, which leaves two.
    clock.Feed(Pes(PageBuilder(0x801).Row(22, "one"), 10 * second));
    clock.Feed(Pes(PageBuilder(0x100), 11 * second));  // another magazine
    clock.Feed(Pes(PageBuilder(0x8FF), 12 * second));
    clock.Feed(Pes(PageBuilder(0x801).Row(22, "two"), 13 * second));
    clock.Feed(Pes(PageBuilder(0x801), std::nullopt));  // no PTS: the module keeps 13 s
    ASSERT_EQ(clock.Receptions().size(), 2u);
    EXPECT_EQ(clock.Receptions()[0].beganMs, 0);
    EXPECT_EQ(clock.Receptions()[0].completedMs, 2000);
    EXPECT_EQ(clock.Receptions()[0].modulePts, static_cast<std::int64_t>(12 * second));
    EXPECT_EQ(clock.Receptions()[1].beganMs, 3000);
    EXPECT_EQ(clock.Receptions()[1].modulePts, static_cast<std::int64_t>(13 * second));

    SubtitleText sent{};
    sent.pts = static_cast<std::int64_t>(13 * second);
    // Match moves this on to just past the reception it found: from 0 it passes over the first,
    // finds the second and leaves 2. The result is compared by address, so it must point into the
    // clock's own list.
    std::size_t next = 0;
    const auto matched = clock.Match({sent}, next);
    EXPECT_EQ(matched[0], &clock.Receptions()[1]);
    EXPECT_EQ(next, 2u);
}

TEST(SubtitleClockTest, APtsJumpEitherWayStartsANewTimelineWhereTheOldOneStopped) {
    constexpr std::uint64_t second = 90000;
    // A PTS has 33 bits and starts again at 0 after this value.
    constexpr std::uint64_t wrap = 1ull << 33;
    SubtitleClock clock(100);
    const std::uint64_t times[] = {wrap - second, 1 * second,     // across the wrap: no jump
                                   3 * second,    1 * second,     // back by 2 s
                                   2 * second,    200 * second};  // ahead by 198 s
    // The timeline runs 0, 2000 and 4000 ms, the first step being 2 s across the wrap. The step
    // back repeats the last 2 s and gives 6000. One more second gives 7000, and the jump ahead
    // repeats that second and gives 8000, which is also the end.
    for (const std::uint64_t pts : times) clock.Feed(Pes(PageBuilder(0x100), pts));
    ASSERT_EQ(clock.Jumps().size(), 2u);
    // Each new timeline starts one step (the last before the jump) on.
    EXPECT_EQ(clock.Jumps()[0].atMs, 6000);
    EXPECT_EQ(clock.Jumps()[0].stepMs, -2000);
    EXPECT_EQ(clock.Jumps()[1].atMs, 8000);
    EXPECT_EQ(clock.Jumps()[1].stepMs, 198000);
    EXPECT_EQ(clock.EndMs(), 8000);
    // Each header completed the one before it, and time never went back.
    for (std::size_t i = 1; i < clock.Receptions().size(); ++i) {
        // Equal starts are allowed; only going back is an error.
        EXPECT_GE(clock.Receptions()[i].beganMs, clock.Receptions()[i - 1].beganMs);
    }
}

TEST(ClosingHeadersTest, CompleteEveryOpenPageAndOpenNone) {
    CompletionModel model(true);
    model.Feed(Pes(PageBuilder(0x150).Row(20, "text"), 90000));
    model.Feed(Pes(PageBuilder(0x801), 90000));
    model.Feed(Pes(PageBuilder(0x2FF), 90000));  // time filling: nothing open in magazine 2
    // Page 0x150 opens magazine 1 and page 0x801 magazine 8, and both are still waiting for a
    // header that completes them.
    ASSERT_EQ(model.OpenMagazines(), (std::vector<int>{1, 8}));
    EXPECT_TRUE(ClosingHeadersPes({}).empty());
    // One PES closes both magazines, so two pages complete at once. With no magazine open there is
    // nothing to send, and the PES above is empty.
    EXPECT_EQ(model.Feed(ClosingHeadersPes(model.OpenMagazines())).pages, 2u);
    EXPECT_TRUE(model.OpenMagazines().empty());
}

}  // namespace
}  // namespace ttx::tool
