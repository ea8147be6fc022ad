// The generated services and the sample recordings.
#include "tests/host/broadcast_streams.h"

#include <span>

#include "tools/encoder/demo_pages.h"
#include "tools/encoder/page_builder.h"
#include "tools/ts/ts_reader.h"

namespace ttx::test {
namespace {

using encoder::PageBuilder;
using encoder::subtitleData;
using encoder::TeletextPacket;

// A PTS above 32 bits, so that the high word of the subtitle's time stamp is
// looked at too.
constexpr std::uint64_t firstPts = 0x1'2345'6780;
constexpr std::uint64_t ptsStep = 3600;  // 40 ms at 90 kHz

void Append(PesList& stream, const PesList& more) {
    stream.insert(stream.end(), more.begin(), more.end());
}

// One PES carrying the packets of several pages, in the order given.
Pes CombinedPes(std::initializer_list<PageBuilder> pages, std::uint64_t pts) {
    // The packets are joined before packing, so that one PES with one PTS opens or completes
    // several pages. front() keeps just the first PES that comes back, so the pages must be few
    // enough to fit in one.
    std::vector<TeletextPacket> packets;
    for (const PageBuilder& page : pages) {
        const std::vector<TeletextPacket> more = page.Packets();
        packets.insert(packets.end(), more.begin(), more.end());
    }
    return encoder::PacketsToPes(packets, {.pts = pts, .dataUnitId = subtitleData}).front();
}

// A header completes the page still open in its own magazine: 0x1FF closes magazine 1, 0x8FF
// magazine 8.
PageBuilder ClosingHeader(std::uint16_t page) { return encoder::DemoClosingHeader(page); }

PageBuilder ServicePage100() {
    return std::move(
        PageBuilder(0x100).Header(serviceHeader).Row(1, page100Row1).Row(2, page100Row2));
}

}  // namespace

// A reception takes two PTS steps: magazine 1 at step 2 * i, page 888 one step later. With two
// receptions the offsets are 0 and 3600, then 7200 and 10800, and the closing PES follows at
// 14400.
PesList ServiceStream(int receptions) {
    PesList stream;
    for (int i = 0; i < receptions; ++i) {
        const std::uint64_t pts = firstPts + static_cast<std::uint64_t>(2 * i) * ptsStep;
        Append(stream, ServicePage100().Pes(pts));
        // Each header here completes the page of magazine 1 sent before it. Subpage 2 of page 150
        // stays open until page 100 of the next reception or, after a single reception, the
        // closing header.
        if (i == 0) {
            Append(stream, PageBuilder(0x101).Header("SERVICE 101").Row(1, page101Row1).Pes(pts));
            for (std::uint16_t subpage = 1; subpage <= 2; ++subpage) {
                Append(stream, PageBuilder(0x150, subpage)
                                   .Header("SERVICE 150")
                                   .Row(1, page150Row1[subpage - 1])
                                   .Pes(pts));
            }
        }
        Append(stream, PageBuilder(0x888)
                           .Row(20, ServiceSubtitle(i, 0))
                           .Row(22, ServiceSubtitle(i, 1))
                           .Pes(pts + ptsStep, subtitleData));
    }
    const std::uint64_t end = firstPts + static_cast<std::uint64_t>(2 * receptions) * ptsStep;
    // Magazine 1 is closed first, so that after a single reception page 150/2 still comes before
    // page 888.
    stream.push_back(CombinedPes({ClosingHeader(0x1FF), ClosingHeader(0x8FF)}, end));
    return stream;
}

std::string ServiceSubtitle(int reception, int line) {
    return (line == 0 ? "SUBTITLE NUMBER " : "SECOND LINE OF ") + std::to_string(reception);
}

// Must match the times in ServiceStream. With three receptions, reception 0 is completed by page
// 888 of reception 1 at firstPts + 3 * 3600, and reception 2 by the closing PES at firstPts + 6 *
// 3600.
std::uint64_t ServiceSubtitlePts(int reception, int receptions) {
    // The next reception's header completes this one; the closing headers
    // complete the last.
    const int next = reception + 1;
    if (next == receptions) return firstPts + static_cast<std::uint64_t>(2 * next) * ptsStep;
    return firstPts + static_cast<std::uint64_t>(2 * next + 1) * ptsStep;
}

PesList SubtitlePageStream() {
    PesList stream;
    std::uint64_t pts = firstPts;
    // Pages of one magazine follow each other: 810 completes 888 and 100 completes 101, which
    // leaves 810 and 100 to the closing headers.
    const std::uint16_t pages[] = {0x888, 0x810, 0x101, 0x100};
    for (const std::uint16_t page : pages) {
        const int decimal = (page >> 8) * 100 + (page >> 4 & 0x0F) * 10 + (page & 0x0F);
        Append(stream, PageBuilder(page).Row(20, SubtitlePageText(decimal)).Pes(pts, subtitleData));
        pts += ptsStep;
    }
    stream.push_back(CombinedPes({ClosingHeader(0x8FF), ClosingHeader(0x1FF)}, pts));
    return stream;
}

std::string SubtitlePageText(int page) { return "ON PAGE " + std::to_string(page); }

PesList SubtitleOnce(std::string_view row20) {
    PesList stream = PageBuilder(0x888).Row(20, row20).Pes(firstPts, subtitleData);
    // The page is complete only with this PES, so its subtitle carries firstPts + 3600.
    stream.push_back(CombinedPes({ClosingHeader(0x8FF)}, firstPts + ptsStep));
    return stream;
}

PesList PendingSubtitleStream() {
    const PageBuilder page100 = PageBuilder(0x100).Header(serviceHeader).Row(1, page100Row1);
    const PageBuilder page888 = std::move(PageBuilder(0x888).Row(20, inFlightText));
    return {CombinedPes({page100, page888}, firstPts),
            CombinedPes({ClosingHeader(0x1FF), ClosingHeader(0x8FF)}, firstPts + ptsStep)};
}

std::string SamplesDir() { return TELETEXT_SAMPLES_DIR; }

std::optional<PesList> SampleRecording(const std::string& fileName, std::uint16_t pid) {
    PesList packets;
    // The bytes are copied because the list outlives the callback. A readable file without packets
    // of this PID gives an empty list, not nullopt.
    ts::TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> pes) {
        if (from == pid) packets.emplace_back(pes.begin(), pes.end());
    });
    reader.SelectPid(pid);
    if (!ts::ReadTsFile(SamplesDir() + "/" + fileName, reader)) return std::nullopt;
    return packets;
}

}  // namespace ttx::test
