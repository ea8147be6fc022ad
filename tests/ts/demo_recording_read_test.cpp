// The demo recording read back: its PSI, clocks and the broadcast that its
// PES carry (magazine 1 carousel on data_unit_id 0x02, subtitles on 888 in
// magazine 8 on 0x03), as EN 300 472 and ETS 300 706 lay them out.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ts/stream_fixture.h"
#include "tools/encoder/demo_recording.h"

namespace ttx::ts {
namespace {

// D1-D4 of a Hamming 8/4 byte as carried in a PES (b1 in the top bit).
unsigned Nibble(std::uint8_t carried) {
    return (carried >> 6 & 1U) | (carried >> 4 & 1U) << 1 | (carried >> 2 & 1U) << 2 |
           (carried & 1U) << 3;
}

struct Broadcast {
    std::map<std::uint8_t, std::set<unsigned>> magazinesByUnitId;
    std::set<unsigned> headerPages;  // magazine, tens, units as hex digits
    std::set<unsigned> weatherSubcodes;
    unsigned subtitleHeaders = 0;
    unsigned closingHeaders = 0;  // time-filling pages xFF
};

Broadcast Walk(const std::vector<Delivered>& pes) {
    Broadcast broadcast;
    for (const Delivered& p : pes) {
        for (std::size_t at = 46; at + 46 <= p.bytes.size(); at += 46) {
            const std::uint8_t* unit = p.bytes.data() + at;
            if (unit[0] == 0xFF) {
                continue;
            }
            const unsigned address = Nibble(unit[4]);
            const unsigned magazine = (address & 7U) == 0 ? 8 : address & 7U;
            const unsigned packet = address >> 3 | Nibble(unit[5]) << 1;
            broadcast.magazinesByUnitId[unit[0]].insert(magazine);
            if (packet != 0) {
                continue;
            }
            const unsigned page = magazine << 8 | Nibble(unit[7]) << 4 | Nibble(unit[6]);
            broadcast.headerPages.insert(page);
            if (page == 0x102) {
                broadcast.weatherSubcodes.insert(Nibble(unit[8]));
            }
            broadcast.subtitleHeaders += page == 0x888 ? 1 : 0;
            broadcast.closingHeaders += (page & 0xFF) == 0xFF ? 1 : 0;
        }
    }
    return broadcast;
}

TEST(DemoRecordingRead, ServiceAsAnnounced) {
    std::ostringstream out;
    encoder::WriteDemoRecording(out, {.seconds = 6});
    const std::string bytes = out.str();
    const ReadResult result =
        Read({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});

    const TsStats& s = result.stats;
    EXPECT_EQ(s.continuityErrors + s.crcErrors + s.transportErrors + s.invalidPackets, 0U);
    EXPECT_EQ(s.skippedBytes, 0U);
    ASSERT_EQ(result.teletext.size(), 1U);
    const TeletextStream& stream = result.teletext[0];
    EXPECT_EQ(stream.pid, encoder::demoTeletextPid);
    EXPECT_TRUE(stream.fromPsi);
    EXPECT_EQ(stream.programs, std::vector<std::uint16_t>{encoder::demoProgramNumber});
    ASSERT_EQ(stream.pages.size(), 2U);
    EXPECT_EQ(stream.pages[0].language, "eng");
    EXPECT_EQ(stream.pages[0].PageNumber(), 100);
    EXPECT_EQ(stream.pages[1].teletextType, 2);
    EXPECT_EQ(stream.pages[1].PageNumber(), 888);

    // One PES per 25 Hz frame, PCR and PTS a frame apart.
    constexpr std::uint64_t frames = 6 * 25;
    EXPECT_EQ(s.pids.at(encoder::demoTeletextPid).pesCount, frames);
    EXPECT_EQ(s.pcrPid, encoder::demoTeletextPid);
    EXPECT_EQ(s.firstPcr, encoder::demoFirstPcrBase * 300);
    EXPECT_EQ(PcrSpan(s), (frames - 1) * 3600 * 300);
    EXPECT_EQ(PtsSpan(s), (frames - 1) * 3600);

    const Broadcast broadcast = Walk(result.pes);
    EXPECT_EQ(broadcast.magazinesByUnitId.at(0x02), std::set<unsigned>{1});
    EXPECT_EQ(broadcast.magazinesByUnitId.at(0x03), std::set<unsigned>{8});
    for (unsigned page = 0x100; page <= 0x107; ++page) {
        EXPECT_TRUE(broadcast.headerPages.contains(page)) << std::hex << page;
    }
    EXPECT_EQ(broadcast.weatherSubcodes, (std::set<unsigned>{1, 2, 3}));
    // Subtitles at 1, 3 and 5 s, each closed by a time-filling header; one
    // more closes the last carousel page.
    EXPECT_EQ(broadcast.subtitleHeaders, 3U);
    EXPECT_EQ(broadcast.closingHeaders, 4U);
}

}  // namespace
}  // namespace ttx::ts
