// The PID played when none is named: a PMT's word before any count of PES,
// the PID with the most PES otherwise, never one seen in a single packet
// (which a damaged PID field makes of any packet); the others with pages
// are named.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/encoder/page_builder.h"
#include "tools/teletext/stream/survey.h"

namespace ttx::tool {
namespace {

struct Pid {
    std::uint16_t pid = 0;
    bool fromPsi = false;
    std::uint64_t packets = 0;
    // Set apart from packets, since a PES can span several: 1800 packets carry 900 PES in the
    // first case, and the 4 packets of 0x0242 carry none.
    std::uint64_t pes = 0;
    bool headers = false;  // a page header came on it
};

// Fills a survey by hand, without a transport stream: the streams stand in the order of pids, and
// the counts are entered under the same PID. A stream not from PSI is marked as found from its
// PES.
Survey SurveyOfPids(const std::vector<Pid>& pids) {
    Survey survey;
    for (const Pid& pid : pids) {
        ts::TeletextStream stream;
        stream.pid = pid.pid;
        stream.fromPsi = pid.fromPsi;
        stream.fromPes = !pid.fromPsi;
        survey.streams.push_back(stream);
        survey.stats.pids[pid.pid].packets = pid.packets;
        survey.stats.pids[pid.pid].pesCount = pid.pes;
        if (pid.headers) {
            // The PES of a real encoded page make the header known for this PID. They don't touch
            // the counts above, so a case can claim 7447 PES while a single page is fed.
            encoder::PageBuilder page(0x100);
            page.Row(1, "TEXT");
            for (const auto& pes : page.Pes(0)) survey.headers.Feed(pid.pid, pes);
        }
    }
    return survey;
}

TEST(ChooseChannel, DefaultPidAndThoseLeftUnplayed) {
    struct Case {
        const char* name;
        std::vector<Pid> pids;
        std::uint16_t chosen;  // 0: none qualifies
        std::string why;
        std::vector<std::uint16_t> passedOver;
    };
    // Where the PMT announces several, 0x0240 and 0x0241 tie at 25 PES and the earlier one is
    // expected; 0x0242 has no page header, so it is not among those passed over.
    const std::vector<Case> cases = {
        {"a damaged packet's PID below the one the PMT names",
         {{0x0428, false, 1, 1, true}, {0x042C, true, 1800, 900, true}},
         0x042C,
         "announced in the PMT",
         {}},
        {"without PSI, a PID seen once below the real one",
         {{0x0063, false, 1, 1, true}, {0x0163, false, 7447, 7447, true}},
         0x0163,
         "found from its PES, 7447 PES",
         {}},
        {"without PSI, the most PES; the other is named",
         {{0x0201, false, 40, 20, true}, {0x0202, false, 90, 30, true}},
         0x0202,
         "the most teletext PES of the 2 PIDs found from their PES, 30 PES",
         {0x0201}},
        {"several announced: the first, the others with pages named",
         {{0x0240, true, 50, 25, true}, {0x0241, true, 50, 25, true}, {0x0242, true, 4, 0, false}},
         0x0240,
         "the first of the 3 PIDs the PMT announces",
         {0x0241}},
        {"only a PID seen once", {{0x0063, false, 1, 1, true}}, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel channel;
        std::string error;
        const bool chosen = ChooseChannel(SurveyOfPids(c.pids), {}, channel, error);
        // A mismatch ends the whole test here, so the cases after it don't run.
        ASSERT_EQ(chosen, c.chosen != 0) << error;
        if (!chosen) {
            EXPECT_EQ(error, "no teletext stream found in the recording");
            continue;
        }
        EXPECT_EQ(channel.pid, c.chosen);
        EXPECT_EQ(channel.pidSource, c.why);
        EXPECT_EQ(channel.passedOver, c.passedOver);
    }
}

TEST(ChooseChannel, ANamedPidIsPlayedAsNamedAndNamesNoOther) {
    // By count 0x0202 would win, 30 PES to 20, so a result of 0x0201 can only come from the
    // option.
    const Survey survey =
        SurveyOfPids({{0x0201, false, 40, 20, true}, {0x0202, false, 90, 30, true}});
    ChannelOptions options;
    options.pid = 0x0201;
    Channel channel;
    std::string error;
    ASSERT_TRUE(ChooseChannel(survey, options, channel, error)) << error;
    EXPECT_EQ(channel.pid, 0x0201);
    // A PID given by the caller needs no reason, so the source stays empty.
    EXPECT_EQ(channel.pidSource, "");
    EXPECT_TRUE(channel.passedOver.empty());
}

}  // namespace
}  // namespace ttx::tool
