// The tool's subtitles of the shared recordings checked against what
// FFmpeg's teletext decoder (libzvbi) shows for them: every text FFmpeg shows
// must be among the tool's texts, in order, unless the module's rules cannot
// make it; a matched text has the same words, and starts at the same time
// within 0.2 s for nearly all of them. Only ASCII letters and digits are
// compared: the module's national tables differ from libzvbi's on purpose.
// README.md's "Known differences from FFmpeg's teletext decoder" lists the
// rules below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/tool/command_output.h"
#include "tests/tool/ffmpeg_reference.h"
#include "tests/tool/srt_texts.h"
#include "tests/tool/text_alignment.h"

namespace ttx::test {
namespace {

// The rules of the module behind the texts that FFmpeg shows and the tool
// cannot. Two more are applied to every recording by AlignTexts: a text is
// sent once however often it comes, and the page is the rows of one
// transmission (no erase-page bit).
constexpr char subtitleRowsFiveTo24[] =
    "the subtitle text comes from rows 5 to 24 only; this one is on rows 1 and 3";
constexpr char rowOfSpacesCounts[] =
    "a row counts by its first byte, so rows of spaces count: the page's first three "
    "rows from row 5 are spaces, and its text on row 20 is never among the three lines";

// A start within this of FFmpeg's agrees: PES come every 40 ms or so, and
// the two decoders may take the header's PES or the one after it.
constexpr std::int64_t startToleranceMs = 200;
// The share of matched texts whose start must agree. The others start where
// FFmpeg does not: README.md says why.
constexpr double startsThatAgree = 0.95;

struct KnownDifference {
    const char* text;  // as FFmpeg shows it, lines joined by " / "
    const char* rule;
};

struct CrossCheckCase {
    const char* name;
    const char* file;
    int page;
    const char* ffmpegStream;  // FFmpeg's -map of the teletext stream
    const char* toolOptions;   // the tool's options that pick the same stream and table
    bool toolFindsNoCue;       // every text FFmpeg shows is a known difference
    std::vector<KnownDifference> knownDifferences;
};

void PrintTo(const CrossCheckCase& c, std::ostream* os) { *os << c.file << " page " << c.page; }

std::string JoinedLines(const CueText& text) {
    std::string joined;
    for (const auto& line : text.lines) joined += (joined.empty() ? "" : " / ") + line;
    return joined;
}

std::string FfmpegCommand(const CrossCheckCase& c, const std::string& path) {
    return FfmpegSrtCommand(c.page, c.ffmpegStream, path);
}

// The module's own subtitle texts, which its rules make.
std::string ToolCommand(const CrossCheckCase& c, const std::string& path) {
    return ToolSubsCommand(c.page, std::string("--text message ") + c.toolOptions, path);
}

class FfmpegCrossCheckTest : public ::testing::TestWithParam<CrossCheckCase> {};

TEST_P(FfmpegCrossCheckTest, ToolHasEveryTextFfmpegShowsThatTheModuleCanMake) {
    const CrossCheckCase& c = GetParam();
    const std::string path = std::string(TELETEXT_SAMPLES_DIR) + "/" + c.file;
    if (const std::string why = WhyNotComparable(path); !why.empty()) GTEST_SKIP() << why;

    const CommandOutput ffmpeg = RunCommand(FfmpegCommand(c, path));
    ASSERT_TRUE(ffmpeg.succeeded) << FfmpegCommand(c, path);
    const CommandOutput tool = RunCommand(ToolCommand(c, path));
    // A page that yields no cue is an error, with nothing on stdout.
    ASSERT_EQ(tool.succeeded, !c.toolFindsNoCue) << ToolCommand(c, path);
    const std::vector<CueText> reference = ReadSrtTexts(ffmpeg.text);
    const std::vector<CueText> toolTexts = ReadSrtTexts(tool.text);
    ASSERT_FALSE(reference.empty()) << "FFmpeg shows no text: " << FfmpegCommand(c, path);

    std::map<std::string, const KnownDifference*> known;
    for (const auto& difference : c.knownDifferences) {
        known[LettersAndDigits(difference.text)] = &difference;
    }
    std::map<Verdict, int> counts;
    std::map<const KnownDifference*, int> knownSeen;
    const std::vector<Verdict> verdicts = AlignTexts(reference, toolTexts);
    for (std::size_t i = 0; i < reference.size(); ++i) {
        ++counts[verdicts[i]];
        if (verdicts[i] != Verdict::unexplained) continue;
        const auto found = known.find(reference[i].key);
        if (found != known.end()) {
            ++knownSeen[found->second];
            continue;
        }
        ADD_FAILURE() << "FFmpeg shows at " << reference[i].start << " \""
                      << JoinedLines(reference[i])
                      << "\", and the tool has no such text where it belongs";
    }
    for (const auto& difference : c.knownDifferences) {
        EXPECT_EQ(knownSeen[&difference], 1)
            << "known difference \"" << difference.text << "\" (" << difference.rule
            << ") is not shown by FFmpeg alone exactly once";
    }
    const std::vector<std::size_t> matches = MatchTexts(reference, toolTexts);
    int matched = 0;
    int startsAgree = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (matches[i] == noMatch) continue;
        const CueText& toolText = toolTexts[matches[i]];
        ++matched;
        startsAgree += std::llabs(toolText.startMs - reference[i].startMs) <= startToleranceMs;
        EXPECT_EQ(toolText.words, reference[i].words)
            << "FFmpeg shows at " << reference[i].start << " \"" << JoinedLines(reference[i])
            << "\", the tool at " << toolText.start << " \"" << JoinedLines(toolText) << "\"";
    }
    EXPECT_GE(startsAgree, startsThatAgree * matched)
        << startsAgree << " of " << matched << " matched texts start within " << startToleranceMs
        << " ms of FFmpeg's";
    std::cout << c.file << " page " << c.page << ": " << reference.size() << " FFmpeg texts, "
              << counts[Verdict::matched] << " matched, " << counts[Verdict::repeated]
              << " repeated, " << counts[Verdict::keptRows] << " with kept rows, "
              << c.knownDifferences.size() << " known differences; " << toolTexts.size()
              << " tool texts; " << startsAgree << " of " << matched << " starts within "
              << startToleranceMs << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, FfmpegCrossCheckTest,
    ::testing::Values(
        CrossCheckCase{"Arte889", "tsduck012-arte-fra.ts", 889, "0:s:0", "", false, {}},
        CrossCheckCase{"Cinegy801",
                       "cinegy-801-eng.ts",
                       801,
                       "0:s:0",
                       "",
                       false,
                       {{"Captioned by Ai-Media / ai-media.tv", subtitleRowsFiveTo24}}},
        // German from the headers' national option bits.
        CrossCheckCase{"Ard150", "se-ard-deu-dan.ts", 150, "0:s:0", "", false, {}},
        CrossCheckCase{"Ard799", "se-ard-deu-dan.ts", 799, "0:s:0", "--language dan", false, {}},
        CrossCheckCase{"Rai777",
                       "tsduck108-rai-ita-4pid.ts",
                       777,
                       "0:i:0x241",
                       "--pid 0x241",
                       true,
                       {{"Tu stavi", rowOfSpacesCounts},
                        {"Tu stavi facendo", rowOfSpacesCounts},
                        {"Tu stavi facendo sicuramente", rowOfSpacesCounts},
                        {"Tu stavi facendo sicuramente cose", rowOfSpacesCounts}}}),
    [](const ::testing::TestParamInfo<CrossCheckCase>& param) { return param.param.name; });

}  // namespace
}  // namespace ttx::test
