// Broadcast input made by the project's encoder, and the decoding steps
// driven on the test's own thread: a decoder whose completed pages are kept
// as they were handed over, and the steps composed as the parser composes
// them, without its worker thread and host.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "charsets/char_table.h"
#include "teletext/packet_decoder.h"
#include "teletext/page_rendering.h"
#include "teletext/page_store.h"
#include "teletext/subtitle_extraction.h"
#include "tools/encoder/data_unit.h"
#include "tools/encoder/page_builder.h"
#include "tools/encoder/pes_packet.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx::test {

using Cells = std::array<std::uint16_t, renderedCells>;
using Record = std::vector<std::uint8_t>;

// The byte that a row stores for a character sent with odd parity.
inline std::uint8_t Stored(std::uint8_t character) { return character & 0x7F; }

// A header packet of `page` (hex form, 0x100 for page 100) with a subcode.
encoder::TeletextPacket Header(std::uint16_t page, std::uint16_t subcode = 0);

// A header of the hex page FF in a magazine: it completes the page open
// there and opens none of its own.
encoder::TeletextPacket Closing(int magazine);

// One PES packet that carries the packets as data units.
Record Pes(const std::vector<encoder::TeletextPacket>& packets,
           std::optional<std::uint64_t> pts = std::nullopt,
           std::uint8_t dataUnitId = encoder::nonSubtitleData);

// The first byte of a row of a completed page, or nothing when the row did
// not arrive.
std::optional<std::uint8_t> RowStart(const MagazineBuffer& page, int row);

struct CompletedPage {
    MagazineBuffer buffer;
    std::int64_t lastPts;  // the decoder's PTS as the page was handed over
};

// A decoder fed on the test's thread; every page it completes is kept.
class DecoderRun : public PageSink {
  public:
    // readsPts: as for a channel with a subtitle page.
    explicit DecoderRun(bool keepsPts = false) : readsPts(keepsPts) {}

    void Feed(const Record& record);
    void FeedPackets(const std::vector<encoder::TeletextPacket>& packets,
                     std::optional<std::uint64_t> pts = std::nullopt) {
        Feed(Pes(packets, pts));
    }
    // Completes the page open in a magazine with a header of the hex page FF,
    // which opens no page of its own.
    void Complete(int magazine, std::optional<std::uint64_t> pts = std::nullopt);

    void PageCompleted(const MagazineBuffer& buffer) override;

    PacketDecoder decoder;
    std::vector<CompletedPage> completed;
    bool readsPts;
};

// The steps composed as the parser composes them: a completed page goes to
// subtitle extraction when it is the subtitle page, then into the store.
class StepPipeline : public PageSink {
  public:
    StepPipeline(std::int32_t subtitlePage, const char* language);

    void Feed(const Record& record);
    void FeedPackets(const std::vector<encoder::TeletextPacket>& packets,
                     std::optional<std::uint64_t> pts = std::nullopt,
                     std::uint8_t dataUnitId = encoder::nonSubtitleData) {
        Feed(Pes(packets, pts, dataUnitId));
    }
    void Complete(int magazine, std::optional<std::uint64_t> pts = std::nullopt);
    std::optional<Cells> Render(std::int32_t page, std::int32_t subpage, const CharTable& table);

    void PageCompleted(const MagazineBuffer& buffer) override;

    // The records sent for the texts that changed, in order.
    std::vector<SubtitleText> subtitles;
    // Page and subpage of each completed page, in order.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> completed;

  private:
    std::int32_t subtitlePage;
    const CharTable* subtitleCharset;
    PacketDecoder decoder;
    SubtitleExtractor extractor;
    std::atomic<bool> resetting{false};
    PageStore store{resetting};
};

}  // namespace ttx::test
