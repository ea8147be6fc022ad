// The schedule of a full teletext service: eight magazines sent in parallel
// (ETS 300 706), subtitles fitted in between two pages of magazine 8 and
// closed at once, one PES of 31 data units per 25 Hz frame on lines 7 to 22
// of both fields (EN 300 472), PSI every fifth frame and PCR every other one.
#include "bench/full_service.h"

#include <array>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "tools/encoder/data_unit.h"
#include "tools/encoder/descriptors.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/pes_packet.h"
#include "tools/encoder/psi_sections.h"
#include "tools/encoder/ts_muxer.h"

namespace ttx::bench {
namespace {

using namespace ttx::encoder;

constexpr std::uint16_t pmtPid = 0x0100;
constexpr std::uint16_t teletextPid = fullServicePid;
constexpr unsigned framesPerSecond = 25;
constexpr std::uint64_t frameTicks = 90000 / framesPerSecond;
constexpr std::uint64_t firstPcrBase = 90000 * 10;
constexpr std::uint64_t ptsDelay = 9000;
constexpr unsigned psiInterval = 5;  // frames
constexpr unsigned pcrInterval = 2;  // frames: 80 ms, within the 100 ms of 2.4.2.2
constexpr unsigned subtitleInterval = 2 * framesPerSecond;
// Sixteen lines of each field carry teletext; 31 units fill a PES of eight
// TS packets.
constexpr unsigned linesPerField = 16;
constexpr unsigned firstLine = 7;
constexpr std::size_t unitsPerFrame = 31;
constexpr unsigned pagesPerMagazine = 50;
constexpr unsigned subpages = 4;

struct QueuedPacket {
    TeletextPacket packet;
    std::uint8_t dataUnitId;
};

std::string Clock(unsigned frame) {
    const unsigned seconds = 12 * 3600 + frame / framesPerSecond;
    char text[9];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Page `slot` of a magazine's carousel in its `pass`: x00 to x49, where the
// pages whose units digit is 5 show subpage pass % 4 + 1.
PageBuilder CarouselPage(int magazine, unsigned slot, unsigned pass, unsigned frame) {
    const unsigned tens = slot / 10;
    const unsigned units = slot % 10;
    const std::uint16_t subcode = units == 5 ? static_cast<std::uint16_t>(pass % subpages + 1) : 0;
    PageBuilder page(
        static_cast<std::uint16_t>(static_cast<unsigned>(magazine % 8) << 8 | tens << 4 | units),
        subcode);
    const unsigned number = static_cast<unsigned>(magazine) * 100 + slot;
    char text[41];
    std::snprintf(text, sizeof text, " LONG %03u  Thu 01 Jan  ", number);
    page.Header(text + Clock(frame)).Control({.erasePage = true});
    for (int row = 1; row <= 23; ++row) {
        // A colour code, then text that changes from pass to pass.
        std::snprintf(text, sizeof text, "%cPage %03u/%u row %02d pass %05u", 1 + row % 7, number,
                      subcode, row, pass);
        page.Row(row, text);
    }
    page.Row(24, "\x01Index\x02News\x03Sport\x06Weather  \x12\x7F\x7F\x7F\x7F");
    return page;
}

PageBuilder SubtitlePage(unsigned index) {
    PageBuilder page(0x888);
    page.Control({.erasePage = true, .subtitle = true, .suppressHeader = true});
    char text[41];
    std::snprintf(text, sizeof text, "\x0D\x0B\x0BSubtitle %05u, first line\x0A\x0A", index);
    page.Row(20, text);
    // Split so that the hex escape ends before the text.
    page.Row(22,
             "\x0D\x0B\x0B"
             "and the second line\x0A\x0A");
    return page;
}

void Enqueue(std::deque<QueuedPacket>& queue, const PageBuilder& page, std::uint8_t dataUnitId) {
    for (const TeletextPacket& packet : page.Packets()) queue.push_back({packet, dataUnitId});
}

// The packets of each magazine in turn; magazine 8 sends a due subtitle
// between two of its carousel pages, closed at once by the time-filling
// header 8FF so that it is complete in the frame that brings it.
class Service {
  public:
    QueuedPacket Next(int magazine, unsigned frame) {
        std::deque<QueuedPacket>& queue = queues[static_cast<std::size_t>(magazine - 1)];
        if (queue.empty()) {
            if (magazine == 8 && frame >= nextSubtitleFrame) {
                Enqueue(queue, SubtitlePage(subtitles++), subtitleData);
                Enqueue(queue, PageBuilder(0x8FF).Control({.suppressHeader = true}), subtitleData);
                nextSubtitleFrame += subtitleInterval;
            } else {
                unsigned& slot = slots[static_cast<std::size_t>(magazine - 1)];
                Enqueue(
                    queue,
                    CarouselPage(magazine, slot % pagesPerMagazine, slot / pagesPerMagazine, frame),
                    nonSubtitleData);
                ++slot;
            }
        }
        const QueuedPacket packet = queue.front();
        queue.pop_front();
        return packet;
    }

  private:
    std::array<std::deque<QueuedPacket>, 8> queues;
    std::array<unsigned, 8> slots = {};
    unsigned nextSubtitleFrame = framesPerSecond;
    unsigned subtitles = 0;
};

std::uint16_t ServicePid(unsigned service) {
    return static_cast<std::uint16_t>(teletextPid + service);
}

void WritePsi(TsMuxer& mux, unsigned services) {
    const std::array<PatProgram, 1> programs = {{{1, pmtPid}}};
    mux.WriteSection(0x0000, PatSection(1, programs));
    const std::array<TeletextEntry, 2> entries = {{
        {.language = "eng", .teletextType = 1, .magazine = 1, .pageBcd = 0x00},
        {.language = "eng", .teletextType = 2, .magazine = 8, .pageBcd = 0x88},
    }};
    PmtFields pmt;
    pmt.pcrPid = teletextPid;
    for (unsigned service = 0; service < services; ++service) {
        pmt.streams.push_back({0x06, ServicePid(service), TeletextDescriptor(entries)});
    }
    mux.WriteSection(pmtPid, PmtSection(pmt));
}

// Lines 7 to 22 of the first field, then of the second.
DataUnit Unit(const QueuedPacket& queued, std::size_t slot) {
    return EncodeDataUnit(
        queued.packet, {.dataUnitId = queued.dataUnitId,
                        .fieldParity = slot < linesPerField,
                        .lineOffset = static_cast<std::uint8_t>(firstLine + slot % linesPerField)});
}

}  // namespace

void WriteFullService(std::ostream& out, unsigned seconds, unsigned services) {
    const unsigned frames = seconds * framesPerSecond;
    TsMuxer mux;
    Service service;
    int magazine = 0;
    for (unsigned frame = 0; frame <= frames; ++frame) {
        const std::uint64_t pcrBase = firstPcrBase + frame * frameTicks;
        if (frame % psiInterval == 0) WritePsi(mux, services);
        if (frame % pcrInterval == 0) mux.WritePcr(teletextPid, pcrBase * 300);
        std::vector<DataUnit> units;
        if (frame < frames) {
            for (std::size_t slot = 0; slot < unitsPerFrame; ++slot) {
                units.push_back(Unit(service.Next(magazine + 1, frame), slot));
                magazine = (magazine + 1) % 8;
            }
        } else {
            // Time-filling headers complete the page each magazine has open.
            for (int m = 1; m <= 8; ++m) {
                const PageBuilder closer(static_cast<std::uint16_t>((m % 8) << 8 | 0xFF));
                units.push_back(EncodeDataUnit(closer.Packets().front()));
            }
        }
        const std::vector<std::uint8_t> pes =
            EncodePes({.pts = pcrBase + ptsDelay}, PadToTsPackets(units));
        for (unsigned copy = 0; copy < services; ++copy) mux.WritePes(ServicePid(copy), pes);
        const std::vector<std::uint8_t> bytes = mux.TakeBytes();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace ttx::bench
