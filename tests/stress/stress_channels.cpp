// Building and reading the stress test's recordings.
#include "tests/stress/stress_channels.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "tests/parser/parser_harness.h"
#include "tools/encoder/demo_recording.h"
#include "tools/encoder/page_builder.h"
#include "tools/ts/ts_reader.h"

namespace ttx::test {
namespace {

constexpr std::size_t maxRecord = 10000;

// The pages of each range, first to last in hex form and decimal digits
// only, with subpages 0 to `subpages` - 1, then the subtitle page when there
// is one; each page in PES of its own, in carousel order.
PesList Carousel(const std::string& tag, const std::vector<std::pair<int, int>>& ranges,
                 int subpages, std::uint16_t subtitlePage) {
    PesList pes;
    auto add = [&](const PesList& more) { pes.insert(pes.end(), more.begin(), more.end()); };
    for (const auto& [first, last] : ranges) {
        for (int page = first; page <= last; ++page) {
            if ((page & 0xF) > 9) continue;
            for (int subpage = 0; subpage < subpages; ++subpage) {
                encoder::PageBuilder builder(static_cast<std::uint16_t>(page),
                                             static_cast<std::uint16_t>(subpage));
                builder.Header(tag).Row(1, tag + " PAGE " + std::to_string(page));
                for (int row = 2; row <= 23; row += 7)
                    builder.Row(row, "ROW " + std::to_string(row));
                add(builder.Pes(90000));
            }
        }
        if (subtitlePage != 0) {
            add(encoder::PageBuilder(subtitlePage)
                    .Header("")
                    .Row(1, tag)
                    .Row(22, tag + " SUBTITLE " + std::to_string(pes.size()))
                    .Pes(90000, encoder::subtitleData));
        }
    }
    return pes;
}

PesList ReadPes(const std::string& ts, std::uint16_t pid) {
    PesList pes;
    ts::TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> bytes) {
        if (from == pid && bytes.size() <= maxRecord) pes.emplace_back(bytes.begin(), bytes.end());
    });
    reader.SelectPid(pid);
    reader.Feed(reinterpret_cast<const std::uint8_t*>(ts.data()), ts.size());
    reader.Finish();
    return pes;
}

// The recording decoded twice over, as the loop plays it, so that the pages
// completed across the end of the recording are found too.
std::vector<std::uint32_t> PageCodes(const StressChannel& channel) {
    ParserHarness harness;
    harness.SetChannel(0);
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& packet : channel.pes) harness.Feed(packet);
    }
    std::set<std::uint32_t> codes;
    for (const PageNotice& notification : harness.Notifications()) {
        codes.insert(notification.code);
    }
    return {codes.begin(), codes.end()};
}

// A channel whose subtitle page, in hex form, is `subtitlePage`, or which
// has none when it is 0.
StressChannel Channel(std::string name, std::uint32_t pid, std::string language,
                      std::uint16_t subtitlePage, std::string tag, PesList pes) {
    return {.name = std::move(name),
            .pid = pid,
            .language = std::move(language),
            .teletextType = static_cast<std::uint8_t>(subtitlePage != 0 ? 2 : 0),
            .subtitleMagazine = static_cast<std::uint8_t>(subtitlePage >> 8 & 7),
            .subtitlePageBcd = static_cast<std::uint8_t>(subtitlePage & 0xFF),
            .tag = std::move(tag),
            .pes = std::move(pes),
            .pageCodes = {}};
}

}  // namespace

std::vector<StressChannel> StressChannels(std::string& missing) {
    std::vector<StressChannel> channels;
    channels.push_back(Channel("A", 0x101, "eng", 0x188, "CHANNEL A",
                               Carousel("CHANNEL A", {{0x100, 0x119}, {0x200, 0x209}}, 2, 0x188)));
    channels.push_back(Channel("B", 0x102, "deu", 0, "CHANNEL B",
                               Carousel("CHANNEL B", {{0x300, 0x329}, {0x400, 0x409}}, 1, 0)));

    std::ostringstream demo;
    encoder::WriteDemoRecording(demo, {.seconds = 20});
    channels.push_back(Channel("demo", encoder::demoTeletextPid, "eng", 0x888, "",
                               ReadPes(demo.str(), encoder::demoTeletextPid)));

    const std::filesystem::path arte =
        std::filesystem::path(TELETEXT_SAMPLES_DIR) / "tsduck012-arte-fra.ts";
    std::ifstream in(arte, std::ios::binary);
    if (in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        channels.push_back(Channel("arte", 0x42C, "fra", 0x889, "", ReadPes(bytes.str(), 0x42C)));
    } else {
        missing = arte.string();
    }

    for (StressChannel& channel : channels) channel.pageCodes = PageCodes(channel);
    return channels;
}

}  // namespace ttx::test
