// The subtitle page's receptions on the stream's time.
#include "tools/teletext/subtitle_clock.h"

#include "teletext/hamming_tables.h"
#include "tools/ts/pes_header.h"

namespace ttx::tool {
namespace {

constexpr std::size_t dataUnitSize = 46;
constexpr std::uint64_t ptsWrap = 1ull << 33;
// A forward step above this is a jump, not a stretch without subtitles: the
// PES of a teletext stream come several times a second.
constexpr std::uint64_t longestStepTicks = 60 * 90000;

std::uint8_t Ham(std::uint8_t byte) { return hammingDecodeTable[bitReverseTable[byte]]; }

}  // namespace

SubtitleClock::SubtitleClock(std::int32_t page)
    : subtitlePage(page), subtitleMagazine(page / 100) {}

void SubtitleClock::Feed(std::span<const std::uint8_t> pes) {
    const auto header = ts::ParsePesHeader(pes);
    if (!header || header->streamId != ts::kPrivateStream1) return;
    if (header->pts) Tick(*header->pts);
    for (std::size_t at = header->payloadOffset + 1; at + dataUnitSize <= pes.size();
         at += dataUnitSize) {
        const std::uint8_t* unit = pes.data() + at;
        if ((unit[0] != 0x02 && unit[0] != 0x03) || unit[1] != 0x2C) continue;
        const std::uint8_t a = Ham(unit[4]);
        if (((a >> 3) | (Ham(unit[5]) << 1)) != 0) continue;  // not a page header
        const int magazine = (a & 7) == 0 ? 8 : a & 7;
        const std::uint8_t units = Ham(unit[6]);
        const std::uint8_t tens = Ham(unit[7]);
        Header(magazine, units <= 9 && tens <= 9
                             ? std::optional<std::int32_t>(magazine * 100 + tens * 10 + units)
                             : std::nullopt);
    }
}

void SubtitleClock::Tick(std::uint64_t pts) {
    // The module keeps the last PTS it read, leaving out a PTS of 0.
    if (pts > 0) modulePts = static_cast<std::int64_t>(pts);
    if (!firstPts) {
        firstPts = lastPts = pts;
        return;
    }
    const std::uint64_t forward = (pts - lastPts) % ptsWrap;
    lastPts = pts;
    const bool back = forward >= ptsWrap / 2;
    if (back || forward > longestStepTicks) {
        const auto step = back ? -static_cast<std::int64_t>(ptsWrap - forward)
                               : static_cast<std::int64_t>(forward);
        // The new timeline goes on one step after the old one stopped, as
        // far as the step before the jump.
        nowTicks += lastStepTicks;
        jumps.push_back({EndMs(), step / 90});
        return;
    }
    lastStepTicks = static_cast<std::int64_t>(forward);
    nowTicks += lastStepTicks;
}

void SubtitleClock::Header(int magazine, std::optional<std::int32_t> page) {
    if (magazine != subtitleMagazine) return;
    if (subtitleOpen) receptions.push_back({modulePts, openedMs, EndMs()});
    subtitleOpen = page == subtitlePage;
    if (subtitleOpen) openedMs = EndMs();
}

std::vector<const PageReception*> SubtitleClock::Match(
    const std::vector<SubtitleText>& texts) const {
    std::vector<const PageReception*> matched;
    std::size_t next = 0;
    for (const SubtitleText& text : texts) {
        std::size_t at = next;
        while (at < receptions.size() && receptions[at].modulePts != text.pts) ++at;
        if (at == receptions.size()) {
            matched.push_back(nullptr);
            continue;
        }
        matched.push_back(&receptions[at]);
        next = at + 1;
    }
    return matched;
}

}  // namespace ttx::tool
