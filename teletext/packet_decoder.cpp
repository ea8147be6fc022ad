// The packet decoder: PES packets of DVB teletext (ISO/IEC 13818-1, EN 300
// 472) into rows of the page that each magazine is assembling (ETS 300 706).
// A page is complete when the next page header of its magazine arrives.
#include "teletext/packet_decoder.h"

#include <cstring>

#include "teletext/page_header.h"
#include "teletext/unit_decoding.h"
#include "teletext/unit_walk.h"

namespace ttx {

void PacketDecoder::DecodePacket(const std::uint8_t* data, std::int32_t length, bool readsPts,
                                 PageSink& sink) {
    const std::optional<PesUnits> read = ReadPesUnits(data, length, readsPts);
    if (!read) return;
    if (read->pts > 0) lastPts = read->pts;
    if (read->bytes == 0) return;

    class Headers final : public PageHeaders {
      public:
        Headers(PacketDecoder& owner, PageSink& pageSink) : decoder(owner), sink(pageSink) {}
        bool HeaderArrived(const std::uint8_t* bytes, int magazine) override {
            return decoder.HandlePageHeader(bytes, magazine, sink);
        }

      private:
        PacketDecoder& decoder;
        PageSink& sink;
    };
    Headers headers(*this, sink);
    rowDecoding.units(read->first, read->bytes, magazines, headers);
}

bool PacketDecoder::HandlePageHeader(const std::uint8_t* bytes, int magazine, PageSink& sink) {
    MagazineBuffer& buffer = magazines[magazine];
    if (buffer.HasPageOpen()) CompletePage(buffer, sink);
    const int page = HeaderPageNumber(static_cast<unsigned>(magazine), bytes);
    // A hex page is not kept: the magazine stays without a page open.
    if (page == 0) return false;
    buffer.record.pageNumber = static_cast<std::uint16_t>(page);
    buffer.record.subpageNumber = static_cast<std::uint16_t>(HeaderSubpageNumber(bytes));
    return true;
}

void PacketDecoder::CompletePage(MagazineBuffer& buffer, PageSink& sink) {
    sink.PageCompleted(buffer);
    // Only the page's number and which rows arrived are cleared: a row is
    // read again only once it arrives again, and then all of it is written.
    buffer.record.pageNumber = 0;
    buffer.record.subpageNumber = 0;
    std::memset(buffer.rowPresent, 0, sizeof buffer.rowPresent);
}

void PacketDecoder::ClearMagazines() { std::memset(magazines, 0, sizeof magazines); }

}  // namespace ttx
