// A real broadcast through the module: the teletext PID of a French channel
// recording, with subtitles on page 889, delivered as the host would and
// fetched back page by page.
#include <algorithm>
#include <set>

#include "tests/host/contract_fixture.h"

namespace ttx::test {
namespace {

constexpr char recording[] = "tsduck012-arte-fra.ts";
constexpr std::uint16_t recordingPid = 0x42C;

bool Contains(const std::u16string& text, std::string_view ascii) {
    return text.find(Units(ascii)) != std::u16string::npos;
}

TEST_F(ContractTest, RecordedChannelGivesItsPagesAndSubtitles) {
    const std::optional<PesList> packets = SampleRecording(recording, recordingPid);
    if (!packets) GTEST_SKIP() << recording << " not found in " << SamplesDir();
    ASSERT_TRUE(session.Handshake());
    session.EnableNotifications();
    session.host.Broadcast({{recordingPid, *packets}});
    // Its teletext descriptor: French, subtitles (type 2) on page 89 of
    // magazine 8, which the descriptor sends as 0.
    session.SetChannel({.pid = recordingPid,
                        .teletextType = 2,
                        .pageBcd = 0x89,
                        .magazine = 0,
                        .language = "fra"});
    session.WaitForDrain();

    const std::vector<SubtitleText> subtitles = session.host.Subtitles();
    ASSERT_GE(subtitles.size(), 2u);
    EXPECT_TRUE(Contains(Line(subtitles[0], 0), "Un train met dix secondes"));
    EXPECT_TRUE(Contains(Line(subtitles[0], 1), "passer un point donn"));
    for (std::size_t i = 0; i < subtitles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(subtitles[i].pts, 0);
        // Only changed text is sent.
        if (i > 0) {
            EXPECT_NE(
                std::vector<std::uint16_t>(subtitles[i].text, std::end(subtitles[i].text)),
                std::vector<std::uint16_t>(subtitles[i - 1].text, std::end(subtitles[i - 1].text)));
        }
    }

    // Every page notified can be fetched, the header of page 100 with the
    // channel's name in it.
    std::set<std::uint32_t> codes;
    for (const PageArrival& arrival : session.host.Arrivals()) codes.insert(arrival.code);
    EXPECT_GT(codes.size(), 50u);
    std::optional<std::int32_t> subpageOf100;
    for (const std::uint32_t code : codes) {
        SCOPED_TRACE(code);
        const auto page = static_cast<std::int32_t>(code / 100);
        const auto subpage = static_cast<std::int32_t>(code % 100);
        EXPECT_TRUE(session.GetPage(page, subpage).found);
        if (page == 100) subpageOf100 = subpage;
    }
    ASSERT_TRUE(subpageOf100.has_value());
    EXPECT_TRUE(Contains(Row(session.GetPage(100, *subpageOf100).cells, 0), "ARTE-TNT"));
    EXPECT_TRUE(std::any_of(codes.begin(), codes.end(),
                            [](std::uint32_t code) { return code / 100 == 889; }));

    session.Stop();
    const RenderedPage afterStop = session.GetPage(100, *subpageOf100);
    EXPECT_FALSE(afterStop.found);
    EXPECT_TRUE(Untouched(afterStop.cells));
}

}  // namespace
}  // namespace ttx::test
