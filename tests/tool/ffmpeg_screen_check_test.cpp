// The tool's subtitles, read from the page on screen, checked against what
// FFmpeg's teletext decoder (libzvbi) shows for the shared recordings: every
// text FFmpeg shows is a cue of the tool with the same letters (lines
// joined, runs of blanks as one) that starts within 0.2 s of it, and the
// tool makes no cue that FFmpeg lacks but those named here, each with why.
// Both count time from their first teletext PTS; the two time bases are
// lined up on the first text both show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tool/command_output.h"
#include "tests/tool/ffmpeg_reference.h"

namespace ttx::test {
namespace {

// PES come every 40 ms or so, and the two decoders may take the header's
// PES or the one after it.
constexpr std::int64_t startToleranceMs = 200;

struct Shown {
    std::int64_t startMs = 0;
    std::string text;  // the lines joined, markup left out, blanks collapsed
};

struct ExtraCue {
    const char* text;
    const char* why;  // FFmpeg does not show it
};

// A text FFmpeg shows otherwise than the screen does.
struct OtherReading {
    const char* ffmpeg;
    const char* tool;
    const char* why;
};

struct ScreenCheckCase {
    const char* name;
    const char* file;
    int page;
    const char* ffmpegStream;  // FFmpeg's -map of the teletext stream
    const char* toolOptions;
    std::vector<ExtraCue> extraCues = {};
    std::vector<OtherReading> otherReadings = {};
    // FFmpeg's times follow the PTS where it steps back; the tool's stay on
    // one timeline, so only the texts and their order are compared.
    bool textsOnly = false;
};

void PrintTo(const ScreenCheckCase& c, std::ostream* os) { *os << c.file << " page " << c.page; }

std::string Collapsed(const std::string& text) {
    static const std::regex markup(R"(<[^>]*>|\{\\[^}]*\})");
    std::istringstream words(std::regex_replace(text, markup, ""));
    std::string joined;
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The cues of an SRT file with any text, in order.
std::vector<Shown> ReadCues(const std::string& srt) {
    static const std::regex timing(R"((\d+):(\d+):(\d+)[,.](\d+) --> )");
    std::vector<Shown> cues;
    std::istringstream lines(srt);
    std::optional<Shown> cue;
    const auto keep = [&] {
        if (cue && !Collapsed(cue->text).empty())
            cues.push_back({cue->startMs, Collapsed(cue->text)});
        cue.reset();
    };
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch time;
        if (std::regex_search(line, time, timing)) {
            keep();
            cue.emplace();
            cue->startMs =
                ((std::stoll(time[1]) * 60 + std::stoll(time[2])) * 60 + std::stoll(time[3])) *
                    1000 +
                std::stoll(time[4]);
        } else if (line.empty()) {
            keep();
        } else if (cue) {
            cue->text += " " + line;
        }
    }
    keep();
    return cues;
}

// FFmpeg writes a page again each time it comes: a text shown until the
// next one differs is one cue.
std::vector<Shown> WithoutRepeats(const std::vector<Shown>& cues) {
    std::vector<Shown> kept;
    for (const Shown& cue : cues) {
        if (kept.empty() || kept.back().text != cue.text) kept.push_back(cue);
    }
    return kept;
}

std::string FfmpegCommand(const ScreenCheckCase& c, const std::string& path) {
    return FfmpegSrtCommand(c.page, c.ffmpegStream, path);
}

std::string ToolCommand(const ScreenCheckCase& c, const std::string& path) {
    return ToolSubsCommand(c.page, c.toolOptions, path);
}

class FfmpegScreenCheckTest : public ::testing::TestWithParam<ScreenCheckCase> {};

TEST_P(FfmpegScreenCheckTest, EveryTextFfmpegShowsIsACueWithTheSameLettersAndStart) {
    const ScreenCheckCase& c = GetParam();
    const std::string path = std::string(TELETEXT_SAMPLES_DIR) + "/" + c.file;
    if (const std::string why = WhyNotComparable(path); !why.empty()) GTEST_SKIP() << why;
    const CommandOutput ffmpeg = RunCommand(FfmpegCommand(c, path));
    ASSERT_TRUE(ffmpeg.succeeded) << FfmpegCommand(c, path);
    const CommandOutput tool = RunCommand(ToolCommand(c, path));
    ASSERT_TRUE(tool.succeeded) << ToolCommand(c, path);
    std::vector<Shown> reference = WithoutRepeats(ReadCues(ffmpeg.text));
    for (Shown& shown : reference) {
        for (const OtherReading& other : c.otherReadings) {
            if (shown.text == other.ffmpeg) shown.text = other.tool;
        }
    }
    const std::vector<Shown> cues = ReadCues(tool.text);
    ASSERT_FALSE(reference.empty()) << "FFmpeg shows no text: " << FfmpegCommand(c, path);

    // The time bases, lined up on the first text both show.
    std::optional<std::int64_t> shift;
    for (const Shown& shown : reference) {
        for (const Shown& cue : cues) {
            if (!shift && cue.text == shown.text) shift = cue.startMs - shown.startMs;
        }
    }
    ASSERT_TRUE(shift) << "no text of FFmpeg's is among the tool's";
    std::vector<bool> matched(cues.size(), false);
    std::size_t next = 0;  // with texts only: the cue after the last matched
    for (const Shown& shown : reference) {
        bool found = false;
        for (std::size_t i = c.textsOnly ? next : 0; i < cues.size() && !found; ++i) {
            found = cues[i].text == shown.text &&
                    (c.textsOnly ||
                     std::llabs(cues[i].startMs - *shift - shown.startMs) <= startToleranceMs);
            if (found) {
                matched[i] = true;
                next = i + 1;
            }
        }
        EXPECT_TRUE(found) << "FFmpeg shows at " << shown.startMs << " ms \"" << shown.text
                           << "\", and the tool has no such cue within " << startToleranceMs
                           << " ms";
    }
    std::size_t extras = 0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (matched[i]) continue;
        const bool named =
            std::any_of(c.extraCues.begin(), c.extraCues.end(),
                        [&](const ExtraCue& extra) { return cues[i].text == extra.text; });
        ++extras;
        EXPECT_TRUE(named) << "the tool shows at " << cues[i].startMs << " ms \"" << cues[i].text
                           << "\", which FFmpeg does not";
    }
    std::cout << c.file << " page " << c.page << ": " << reference.size() << " FFmpeg texts, "
              << cues.size() << " tool cues, " << extras << " that FFmpeg lacks\n";
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, FfmpegScreenCheckTest,
    ::testing::Values(
        ScreenCheckCase{"Arte889", "tsduck012-arte-fra.ts", 889, "0:s:0", "", {}},
        ScreenCheckCase{"Cinegy801", "cinegy-801-eng.ts", 801, "0:s:0", "", {}},
        ScreenCheckCase{"Ard150", "se-ard-deu-dan.ts", 150, "0:s:0", "", {}},
        ScreenCheckCase{"Ard799", "se-ard-deu-dan.ts", 799, "0:s:0", "", {}},
        ScreenCheckCase{"Rai777", "tsduck108-rai-ita-4pid.ts", 777, "0:i:0x241", "--pid 0x241", {}},
        ScreenCheckCase{"Exo888", "exo-fra888-x26.ts", 888, "0:s:0", "", {}},
        ScreenCheckCase{"Tv3b888", "tv3-cat888-b-derived.ts", 888, "0:s:0", "", {}},
        ScreenCheckCase{
            "CinegyGlitch801", "cinegy-801-eng-glitch.ts", 801, "0:s:0", "", {}, {}, true},
        ScreenCheckCase{"Corrupt695",
                        "tsduck143-corrupt-swe-nld.ts",
                        695,
                        "0:i:0x3e",
                        "",
                        {},
                        {{"Hij zei dat ze de stad uit was voor haar werk. .",
                          "Hij zei dat ze de stad uit was voor haar werk.",
                          "the full stop stands outside the page's box, which a subtitle page "
                          "does not show"}}}),
    [](const ::testing::TestParamInfo<ScreenCheckCase>& param) { return param.param.name; });

}  // namespace
}  // namespace ttx::test
