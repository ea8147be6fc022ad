// The damaged shared recordings (bit errors, lost and cut packets, rows with
// no page header) read by the transport-stream reader and played through the
// whole module, worker and ring included: the module must give the same
// notifications, subtitles and pages as the decoder fed the same PES
// directly. Run under the sanitizers, this also shows that neither the
// reader nor the module reads what it must not.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <set>

#include "host/module_context.h"
#include "host/module_exports.h"
#include "intake/stream_filter_client.h"
#include "tests/faults/fault_host.h"
#include "tests/parser/parser_harness.h"
#include "tools/encoder/page_builder.h"
#include "tools/ts/ts_reader.h"

namespace ttx::test {
namespace {

struct Recording {
    const char* file;
    std::uint16_t pid;
    std::uint8_t subtitleMagazine;  // 0 stands for 8
    std::uint8_t subtitlePageBcd;
    const char* language;
};

// The subtitle pages are those the recordings carry; the first has no
// descriptor that passes its CRC, so it is played with page 691.
const Recording recordings[] = {
    {"tsduck143-corrupt-swe-nld.ts", 0x3E, 6, 0x91, "swe"},
    {"cinegy-801-eng-glitch.ts", 0x163, 0, 0x01, "eng"},
    {"cinegy-cut-rus888-fragment.ts", 0x263, 0, 0x88, "rus"},
};

// A page that no broadcast sends, 899 subpage 85, completed at once: when it
// is notified, every PES before it has been decoded.
const PesList& EndMark() {
    static const PesList mark = [] {
        std::vector<encoder::TeletextPacket> packets =
            encoder::PageBuilder(0x899, 0x3F7F).Header("END").Packets();
        packets.push_back(encoder::PageBuilder(0x8FF).Header("").Packets().front());
        return encoder::PacketsToPes(packets, {});
    }();
    return mark;
}
constexpr std::uint32_t endMarkCode = 89985;

PesList ReadPes(const std::filesystem::path& path, std::uint16_t pid) {
    PesList pes;
    // A PES over the record limit is refused by the module: the decoder is not given it either.
    ts::TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> bytes) {
        if (from == pid && bytes.size() <= static_cast<std::size_t>(filterMaxRecord))
            pes.emplace_back(bytes.begin(), bytes.end());
    });
    reader.SelectPid(pid);
    EXPECT_TRUE(ts::ReadTsFile(path.string(), reader));
    return pes;
}

struct Played {
    std::vector<PageNotice> notices;
    std::vector<SubtitleText> subtitles;
    std::vector<Cells> pages;  // for each distinct notified page, in order of first notice
};

std::vector<std::uint32_t> DistinctCodes(const std::vector<PageNotice>& notices) {
    std::vector<std::uint32_t> codes;
    std::set<std::uint32_t> seen;
    for (const PageNotice& notice : notices) {
        if (seen.insert(notice.code).second) codes.push_back(notice.code);
    }
    return codes;
}

Played ThroughTheModule(const Recording& recording, const PesList& pes) {
    FaultHost host;
    host.SetChannel(recording.pid, recording.subtitleMagazine, recording.subtitlePageBcd,
                    recording.language);
    // The host's data thread may deliver faster than the worker decodes; a
    // PES dropped for a full ring, the end mark's among them, is delivered
    // again.
    const auto deliver = [&host](const PesList& packets) {
        for (const auto& packet : packets) {
            std::int32_t dropped = Parser().DroppedCount();
            host.Deliver({packet});
            while (Parser().DroppedCount() != dropped) {
                dropped = Parser().DroppedCount();
                host.Deliver({packet});
            }
        }
    };
    deliver(pes);
    deliver(EndMark());
    Played played;
    do {
        played.notices.push_back(host.NextNotice());
    } while (played.notices.back().code != endMarkCode);
    played.subtitles = host.TakeSubtitles();
    for (const std::uint32_t code : DistinctCodes(played.notices)) {
        Cells cells{};
        EXPECT_TRUE(Module_Teletext_Parser_GetPage(static_cast<std::int32_t>(code / 100),
                                                   static_cast<std::int32_t>(code % 100),
                                                   cells.data()));
        played.pages.push_back(cells);
    }
    return played;
}

Played ThroughTheDecoder(const Recording& recording, const PesList& pes) {
    ParserHarness harness;
    const int magazine = recording.subtitleMagazine == 0 ? 8 : recording.subtitleMagazine;
    harness.SetChannel(
        magazine * 100 + (recording.subtitlePageBcd >> 4) * 10 + (recording.subtitlePageBcd & 0x0F),
        recording.language);
    for (const auto& packet : pes) harness.Feed(packet);
    for (const auto& packet : EndMark()) harness.Feed(packet);
    Played played;
    for (const PageNotice& n : harness.Notifications()) {
        played.notices.push_back({n.code, n.count});
    }
    played.subtitles = harness.Subtitles();
    for (const std::uint32_t code : DistinctCodes(played.notices)) {
        const auto cells = harness.Render(static_cast<std::int32_t>(code / 100),
                                          static_cast<std::int32_t>(code % 100));
        EXPECT_TRUE(cells);
        played.pages.push_back(cells.value_or(Cells{}));
    }
    return played;
}

TEST(DamagedRecordingsTest, TheModuleGivesWhatTheDecoderGives) {
    const std::filesystem::path dir = TELETEXT_SAMPLES_DIR;
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "shared sample recordings not found in " << dir.string();
    }
    for (const Recording& recording : recordings) {
        SCOPED_TRACE(recording.file);
        const PesList pes = ReadPes(dir / recording.file, recording.pid);
        ASSERT_FALSE(pes.empty());
        const Played module = ThroughTheModule(recording, pes);
        const Played decoder = ThroughTheDecoder(recording, pes);

        EXPECT_EQ(module.notices, decoder.notices);
        // The texts, not the time stamps: the module's parser keeps the
        // last PTS from earlier channels, the decoder's starts afresh.
        ASSERT_EQ(module.subtitles.size(), decoder.subtitles.size());
        for (std::size_t i = 0; i < module.subtitles.size(); ++i) {
            EXPECT_EQ(std::memcmp(module.subtitles[i].text, decoder.subtitles[i].text,
                                  sizeof module.subtitles[i].text),
                      0)
                << "subtitle " << i;
        }
        EXPECT_EQ(module.pages, decoder.pages);
        RecordProperty(recording.file, static_cast<int>(module.notices.size()));
    }
}

}  // namespace
}  // namespace ttx::test
