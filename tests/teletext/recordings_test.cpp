// Real broadcast recordings played through the parser, checked against
// what FFmpeg's libzvbi teletext decoder shows for them. Only ASCII letters
// and digits are compared: the module's character tables differ from
// libzvbi's on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "charsets/char_table.h"
#include "tests/teletext/decoder_fixture.h"
#include "tools/ts/ts_reader.h"

namespace ttx {
namespace {

using test::StepPipeline;

// Every kept unit is ASCII, so the cast to char loses nothing. Spaces, padding, box codes and
// closing zeros all drop out.
std::string Letters(std::u16string_view text) {
    std::string letters;
    for (const char16_t unit : text) {
        if ((unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
            (unit >= u'a' && unit <= u'z')) {
            letters.push_back(static_cast<char>(unit));
        }
    }
    return letters;
}

// Widens byte by byte without decoding UTF-8. The two bytes of é become two units outside the
// ASCII ranges, whether char is signed or not, so "dépasser" compares as "dpasser".
std::string Letters(std::string_view text) {
    return Letters(std::u16string(text.begin(), text.end()));
}

// Plays the PES of one PID through the decoding steps set up for the channel.
bool Play(const std::string& file, std::uint16_t pid, StepPipeline& pipeline) {
    ts::TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> pes) {
        if (from == pid) pipeline.Feed(std::vector<std::uint8_t>(pes.begin(), pes.end()));
    });
    // The PID must be selected before the file is read, since the callback runs during ReadTsFile
    // and feeds the pipeline from there.
    reader.SelectPid(pid);
    return ts::ReadTsFile(file, reader);
}

std::string SamplePath(const char* name) { return std::string(TELETEXT_SAMPLES_DIR) + "/" + name; }

// A macro, because GTEST_SKIP returns from the function it is expanded in; inside a helper
// function it would end only the helper and the test would go on.
#define SKIP_WITHOUT(path)                                 \
    if (!std::filesystem::exists(path))                    \
    GTEST_SKIP() << "sample recording not found: " << path \
                 << " (the shared samples folder is absent)"

// The page is written in decimal, as in 889. The texts are a prefix of what is expected: a
// recording may give more.
struct SubtitleCase {
    const char* file;
    std::uint16_t pid;
    std::int32_t page;
    const char* language;
    std::vector<std::string> firstTexts;  // FFmpeg's first cues, lines joined
};

class RecordingSubtitlesTest : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(RecordingSubtitlesTest, SendsTheTextsFfmpegShows) {
    const SubtitleCase& c = GetParam();
    const std::string path = SamplePath(c.file);
    SKIP_WITHOUT(path);
    StepPipeline pipeline(c.page, c.language);
    ASSERT_TRUE(Play(path, c.pid, pipeline));

    // A reception whose rows hold only spaces and box codes still counts as
    // text here; FFmpeg shows no cue for it.
    std::vector<std::string> texts;
    // A record is compared as a whole, all its lines in one run of letters, so it does not matter
    // where the module or FFmpeg breaks a line.
    for (const SubtitleText& record : pipeline.subtitles) {
        std::string letters = Letters(
            std::u16string_view(reinterpret_cast<const char16_t*>(record.text), subtitleUnits));
        // A record without letters is left out so that it does not shift the later cues against
        // firstTexts.
        if (!letters.empty()) texts.push_back(std::move(letters));
    }
    // Fatal on purpose: the loop below indexes texts by the positions of firstTexts.
    ASSERT_GE(texts.size(), c.firstTexts.size());
    for (std::size_t i = 0; i < c.firstTexts.size(); ++i) {
        EXPECT_EQ(texts[i], Letters(c.firstTexts[i])) << "cue " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, RecordingSubtitlesTest,
    ::testing::Values(
        SubtitleCase{"tsduck012-arte-fra.ts",
                     0x42C,
                     889,
                     "fra",
                     {"Un train met dix secondes pour dépasser un point donné.",
                      "Comme la dame a vu le crime par les derniers wagons,",
                      "on peut supposer que le corps est tombé pendant le passage du train."}},
        SubtitleCase{"se-ard-deu-dan.ts",
                     0x13F0,
                     150,
                     "deu",
                     {"Für diese Klassenstufe ist er nicht geeignet.     Stufen Sie ihn zurück!"}},
        SubtitleCase{
            "se-ard-deu-dan.ts", 0x13F0, 799, "dan", {"Han er ikke egnet til dette klassetrin."}}));

TEST(RecordingPagesTest, RendersTheTextFfmpegShowsOnAnIndexPage) {
    const std::string path = SamplePath("se-ard-deu-dan.ts");
    SKIP_WITHOUT(path);
    StepPipeline pipeline(0, "deu");
    ASSERT_TRUE(Play(path, 0x13F0, pipeline));

    std::string page100;
    // Each completion of page 100 overwrites the text, so the lines are looked for in the last one
    // listed. If the page never completed, the text stays empty and every search below fails.
    for (const auto& [page, subpage] : pipeline.completed) {
        if (page != 100) continue;
        const auto cells = pipeline.Render(100, subpage, *CharTableFor(5));
        ASSERT_TRUE(cells);
        page100 = Letters(
            std::u16string_view(reinterpret_cast<const char16_t*>(cells->data()), cells->size()));
    }
    // The rows run together without separators, so a line is found wherever it stands: the first
    // is searched as "NeueGrnenDoppelspitzegewhlt106".
    for (const char* line :
         {"Neue Grünen-Doppelspitze gewählt. 106", "VW entschuldigt sich für Versuche 107",
          "23.15  Tagesthemen UT ........... 311", "Kirche und Religion.............. 377"}) {
        EXPECT_NE(page100.find(Letters(line)), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace ttx
