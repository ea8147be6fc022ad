// The tool's playback against the linked module: the notifications it
// foresees are the ones the module posts, nothing is dropped, and the
// channel record says what the descriptor says.
#include "tools/teletext/playback/playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "host/module_records.h"
#include "tools/encoder/demo_recording.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/ts_muxer.h"

namespace ttx::tool {
namespace {

// Each test writes a file of its own, CTest runs the tests side by side, and
// the file goes when the test is done with it.
struct DemoRecording {
    DemoRecording()
        : DemoRecording(
              [](std::ostream& out) { encoder::WriteDemoRecording(out, {.seconds = 12}); }) {}
    explicit DemoRecording(const std::function<void(std::ostream&)>& write)
        : path(testing::TempDir() + "/playback-demo-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(std::random_device{}()) + ".ts") {
        std::ofstream out(path, std::ios::binary);
        write(out);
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

// What a playback ended by stream time gave.
struct TimedPlay {
    std::uint64_t pes = 0;
    std::size_t subtitles = 0;
    bool ended = false;  // the stream time ended it before the recording did
    bool whole = false;  // caught up, nothing dropped

    bool operator==(const TimedPlay&) const = default;
    friend void PrintTo(const TimedPlay& p, std::ostream* out) {
        *out << p.pes << " PES, " << p.subtitles << " subtitles, ended " << p.ended << ", whole "
             << p.whole;
    }
};

// The PES of the channel, demultiplexed as the reading thread does: each
// batch foreseen before the data thread takes it, so that the foresight runs
// ahead of the module and past the end of the stream time.
TimedPlay PlayForSeconds(const std::string& path, const Channel& channel, double seconds) {
    std::vector<std::vector<std::uint8_t>> pesList;
    ts::TsReader reader([&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
        if (pid == channel.pid) pesList.emplace_back(pes.begin(), pes.end());
    });
    reader.SetAutoTeletext(false);
    reader.SelectPid(channel.pid);
    EXPECT_TRUE(ts::ReadTsFile(path, reader)) << path;
    std::string error;
    auto host = ModuleHost::Create(WindowPlace::callingThread, error);
    EXPECT_TRUE(host) << error;
    host->Enable(0);
    Playback playback(channel, *host);
    playback.EndAtStreamTime(seconds);
    EXPECT_TRUE(playback.Start(error)) << error;
    constexpr std::size_t batch = 40;
    bool more = true;
    for (std::size_t first = 0; more && first < pesList.size(); first += batch) {
        const std::size_t last = std::min(first + batch, pesList.size());
        std::vector<Foreseen> foreseen;
        for (std::size_t n = first; n < last; ++n) {
            foreseen.push_back(playback.Foresee(channel.pid, pesList[n]));
        }
        for (std::size_t n = first; more && n < last; ++n) {
            more = playback.FeedDemuxed(channel.pid, pesList[n], foreseen[n - first]);
        }
        playback.EndOfBatch();
    }
    const PlaybackReport report = playback.Finish();
    TimedPlay played{report.pesDelivered, host->Events().Subtitles().size(),
                     playback.EndedAtStreamTime(), report.caughtUp && report.dropped == 0};
    host->Stop();
    return played;
}

// A carousel of pages 100 to 107, then 200 to 207 from 1.2 s on, a page a
// PES every 40 ms, each completed only by the next header of its magazine:
// pages are still open wherever the stream ends.
void WriteOpenCarousel(std::ostream& out) {
    encoder::TsMuxer mux;
    for (std::uint16_t n = 0; n < 100; ++n) {
        encoder::PageBuilder page(static_cast<std::uint16_t>((n < 30 ? 0x100 : 0x200) + n % 8));
        page.Row(1, "CAROUSEL");
        for (const auto& pes : page.Pes(900000 + 3600u * n)) mux.WritePes(0x0200, pes);
    }
    out.write(reinterpret_cast<const char*>(mux.Bytes().data()),
              static_cast<std::streamsize>(mux.Bytes().size()));
}

Channel ChannelOf(const std::string& path, bool subtitles) {
    Channel channel;
    std::string error;
    EXPECT_TRUE(ChooseChannel(SurveyFile(path), {.wantSubtitles = subtitles}, channel, error))
        << error;
    return channel;
}

TEST(PlaybackTest, ARecordingsDurationIsItsStreamTime) {
    // The demo's PES come every 40 ms from its first PTS, a subtitle every
    // two seconds: the first S seconds hold the PES before S.
    const DemoRecording recording;
    const Channel channel = ChannelOf(recording.path, true);
    struct Case {
        double seconds;
        TimedPlay played;
    };
    const Case cases[] = {
        {0.001, {1, 0, true, true}},     {0.04, {1, 0, true, true}},  {0.041, {2, 0, true, true}},
        {2, {50, 1, true, true}},        {5.5, {138, 2, true, true}}, {11.96, {299, 5, true, true}},
        {11.961, {300, 5, false, true}}, {0, {300, 5, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The same on every run, however far the foresight ran ahead.
        EXPECT_EQ(PlayForSeconds(recording.path, channel, c.seconds), c.played);
        EXPECT_EQ(PlayForSeconds(recording.path, channel, c.seconds), c.played);
    }
    // Where the foresight has seen a magazine that the module never gets,
    // the end completes only the pages the module has open.
    const DemoRecording carousel(WriteOpenCarousel);
    const Channel pages = ChannelOf(carousel.path, false);
    for (const double seconds : {0.5, 1.0, 2.5}) {
        SCOPED_TRACE(seconds);
        const auto expectedPes = static_cast<std::uint64_t>(std::ceil(seconds * 25));
        EXPECT_EQ(PlayForSeconds(carousel.path, pages, seconds),
                  (TimedPlay{expectedPes, 0, true, true}));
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
