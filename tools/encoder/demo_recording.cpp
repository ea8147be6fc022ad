// The demo service's schedule: one teletext PES per 25 Hz frame with PCR and
// PTS, PSI every fifth frame, a subtitle page every two seconds sent ahead of
// the carousel packets of that frame, and a time-filling header at the end
// that completes the last carousel page.
#include "tools/encoder/demo_recording.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tools/encoder/demo_pages.h"
#include "tools/encoder/descriptors.h"
#include "tools/encoder/pes_packet.h"
#include "tools/encoder/psi_sections.h"
#include "tools/encoder/ts_muxer.h"

namespace ttx::encoder {

namespace {

constexpr unsigned framesPerSecond = 25;
constexpr std::uint64_t frameTicks = 90000 / framesPerSecond;
constexpr std::uint64_t ptsDelay = 9000;     // PTS 100 ms after the PCR
constexpr unsigned psiInterval = 5;          // frames
constexpr unsigned subtitleFirstFrame = 25;  // one second in
constexpr unsigned subtitleInterval = 50;    // two seconds
constexpr std::size_t carouselUnitsPerFrame = 7;

void WritePsi(TsMuxer& mux) {
    const std::array<PatProgram, 1> programs = {{{demoProgramNumber, demoPmtPid}}};
    mux.WriteSection(0x0000, PatSection(demoTransportStreamId, programs));
    const std::array<TeletextEntry, 2> entries = {{
        {.language = "eng", .teletextType = 1, .magazine = 1, .pageBcd = 0x00},
        {.language = "eng", .teletextType = 2, .magazine = 8, .pageBcd = 0x88},
    }};
    PmtFields pmt;
    pmt.programNumber = demoProgramNumber;
    pmt.pcrPid = demoTeletextPid;
    pmt.streams.push_back({0x06, demoTeletextPid, TeletextDescriptor(entries)});
    mux.WriteSection(demoPmtPid, PmtSection(pmt));
}

// "hh:mm:ss" of a clock that starts at noon.
std::string Clock(unsigned frame) {
    const unsigned seconds = 12 * 3600 + frame / framesPerSecond;
    const std::array<unsigned, 3> parts = {seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    std::string text;
    for (const unsigned part : parts) {
        if (!text.empty()) {
            text += ':';
        }
        text += static_cast<char>('0' + part / 10);
        text += static_cast<char>('0' + part % 10);
    }
    return text;
}

void AddUnits(std::vector<DataUnit>& units, const PageBuilder& page, std::uint8_t dataUnitId) {
    for (const TeletextPacket& packet : page.Packets()) {
        units.push_back(EncodeDataUnit(packet, {.dataUnitId = dataUnitId}));
    }
}

// Hands out magazine 1 packets page after page, in carousel order: one a
// call, and a page's X/27/0 links with its header.
class Carousel {
  public:
    void Next(unsigned frame, std::vector<DataUnit>& units) {
        bool header = false;
        if (queue.empty()) {
            const std::vector<TeletextPacket> packets =
                DemoCarouselPage(slot, Clock(frame)).Packets();
            queue.assign(packets.begin(), packets.end());
            links = DemoCarouselLinks(slot++);
            header = true;
        }
        units.push_back(EncodeDataUnit(queue.front()));
        queue.pop_front();
        if (header && links) units.push_back(EncodeDataUnit(*links));
    }

  private:
    unsigned slot = 0;
    std::deque<TeletextPacket> queue;
    std::optional<TeletextPacket> links;
};

}  // namespace

void WriteDemoRecording(std::ostream& out, const DemoOptions& options) {
    const unsigned frames = std::clamp(options.seconds, 1U, 60U) * framesPerSecond;
    TsMuxer mux;
    Carousel carousel;
    unsigned subtitle = 0;
    for (unsigned frame = 0; frame < frames; ++frame) {
        if (frame % psiInterval == 0) {
            WritePsi(mux);
        }
        std::vector<DataUnit> units;
        if (frame >= subtitleFirstFrame && (frame - subtitleFirstFrame) % subtitleInterval == 0) {
            // ETS 300 706 ends a page at the next header of its magazine with
            // another page number: a time-filling header completes each
            // subtitle in the frame that brings it.
            AddUnits(units, DemoSubtitlePage(subtitle++), subtitleData);
            AddUnits(units, DemoClosingHeader(0x8FF), subtitleData);
        }
        for (std::size_t i = 0; i < carouselUnitsPerFrame; ++i) {
            carousel.Next(frame, units);
        }
        if (frame + 1 == frames) {
            AddUnits(units, DemoClosingHeader(0x1FF), nonSubtitleData);
        }
        const std::uint64_t pcrBase = demoFirstPcrBase + frame * frameTicks;
        PesFields fields;
        fields.pts = pcrBase + ptsDelay;
        mux.WritePes(demoTeletextPid, EncodePes(fields, PadToTsPackets(units)), pcrBase * 300);
        const std::vector<std::uint8_t> bytes = mux.TakeBytes();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace ttx::encoder
