// The tool's playback against the linked module: the notifications it
// foresees are the ones the module posts, nothing is dropped, and the
// channel record says what the descriptor says.
#include "tools/teletext/playback/playback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "host/module_records.h"
#include "tools/encoder/demo_recording.h"

namespace ttx::tool {
namespace {

// Each test writes a file of its own, CTest runs the tests side by side, and
// the file goes when the test is done with it.
struct DemoRecording {
    DemoRecording()
        : path(testing::TempDir() + "/playback-demo-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(std::random_device{}()) + ".ts") {
        std::ofstream out(path, std::ios::binary);
        encoder::WriteDemoRecording(out, {.seconds = 12});
    }
    ~DemoRecording() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    DemoRecording(const DemoRecording&) = delete;
    DemoRecording& operator=(const DemoRecording&) = delete;
    const std::string path;
};

Survey SurveyFile(const std::string& path) {
    ts::TsReader reader;
    EXPECT_TRUE(ts::ReadTsFile(path, reader)) << path;
    return SurveyOf(reader, 0);
}

// Played in blocks of the size the tool reads.
PlaybackReport PlayFile(const std::string& path, const Channel& channel, ModuleHost& host) {
    std::ifstream in(path, std::ios::binary);
    Playback playback(channel, host);
    std::string error;
    EXPECT_TRUE(playback.Start(error)) << error;
    std::vector<char> block(64 << 10);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        playback.Feed(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(block.data()),
                                          static_cast<std::size_t>(in.gcount())));
    }
    return playback.Finish();
}

// Plays the recording with the host window on a thread of its own and served
// by the data thread: every notification foreseen arrives and nothing drops.
void ExpectForeseenAndWhole(const std::string& path, bool subtitles) {
    for (const auto place : {WindowPlace::ownThread, WindowPlace::callingThread}) {
        SCOPED_TRACE(path + (place == WindowPlace::ownThread ? ", own thread" : ", data thread"));
        std::string error;
        const Survey survey = SurveyFile(path);
        Channel channel;
        ChannelOptions options;
        options.wantSubtitles = subtitles;
        ASSERT_TRUE(ChooseChannel(survey, options, channel, error)) << error;
        auto host = ModuleHost::Create(place, error);
        ASSERT_TRUE(host) << error;
        host->Enable(0);
        const PlaybackReport report = PlayFile(path, channel, *host);
        EXPECT_GT(report.pesDelivered, 0u);
        EXPECT_EQ(report.notifications, report.expectedNotifications);
        EXPECT_TRUE(report.caughtUp);
        EXPECT_EQ(report.dropped, 0);
        host->Stop();
    }
}

TEST(PlaybackTest, ForeseesEveryNotificationOfTheDemoAndDropsNothing) {
    const DemoRecording withSubtitles, without;
    ExpectForeseenAndWhole(withSubtitles.path, true);
    ExpectForeseenAndWhole(without.path, false);
}

TEST(PlaybackTest, ForeseesEveryNotificationOfTheSamplesAndDropsNothing) {
    const std::filesystem::path dir = TELETEXT_SAMPLES_DIR;
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "shared sample recordings not found in " << dir.string();
    }
    for (const char* name : {"tsduck012-arte-fra.ts", "se-ard-deu-dan.ts", "cinegy-801-eng.ts",
                             "tsduck108-rai-ita-4pid.ts", "tsduck143-corrupt-swe-nld.ts",
                             "tsduck202-eng801-filler.ts"}) {
        const std::filesystem::path path = dir / name;
        // A folder of samples without one of them is a broken checkout, not a skip.
        ASSERT_TRUE(std::filesystem::exists(path)) << path.string() << " is missing";
        ExpectForeseenAndWhole(path.string(), false);
    }
}

TEST(PlaybackTest, ChannelRecordCarriesTheDescriptorEntry) {
    const DemoRecording recording;
    std::string error;
    const Survey survey = SurveyFile(recording.path);
    struct Case {
        ChannelOptions options;
        std::int32_t subtitlePage;
        std::uint8_t bcd, magazine, type;
    };
    const Case cases[] = {
        {{.wantSubtitles = true}, 888, 0x88, 0, 2},
        {{}, 0, 0, 0, 0},  // the first entry is the initial page, type 1
        {{.subtitlePage = 101}, 101, 0x01, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtitlePage);
        Channel channel;
        ASSERT_TRUE(ChooseChannel(survey, c.options, channel, error)) << error;
        EXPECT_EQ(channel.pid, 0x200);
        EXPECT_EQ(channel.subtitlePage, c.subtitlePage);
        std::uint32_t pid = 0;
        std::memcpy(&pid, channel.record.data() + channel_info::teletextPid, sizeof pid);
        EXPECT_EQ(pid, 0x200u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(channel.record.data() +
                                                            channel_info::language)),
                  "eng");
        EXPECT_EQ(channel.record[channel_info::subtitlePageBcd], c.bcd);
        EXPECT_EQ(channel.record[channel_info::subtitleMagazine], c.magazine);
        EXPECT_EQ(channel.record[channel_info::teletextType], c.type);
    }
}

}  // namespace
}  // namespace ttx::tool
