// The packet decoder: PES packets of DVB teletext (ISO/IEC 13818-1, EN 300
// 472) into rows of the page that each magazine is assembling (ETS 300 706).
// A page is complete when the next page header of its magazine arrives.
#include "teletext/packet_decoder.h"

#include <cstring>

#include "teletext/hamming_tables.h"
#include "teletext/pes_layout.h"
#include "teletext/unit_decoding.h"

namespace ttx {

std::int64_t PacketDecoder::ReadPts(const std::uint8_t* packet) {
    if ((packet[pes::ptsFlagsOffset] & pes::ptsFlag) == 0) return -1;
    return pes::PtsFromBytes(packet + pes::ptsOffset);
}

void PacketDecoder::DecodePacket(const std::uint8_t* data, std::int32_t length, bool readsPts,
                                 PageSink& sink) {
    // Too short for the header fields read below: nothing of it is used.
    if (length <= pes::headerLengthOffset) return;
    if (data[pes::streamIdOffset] != pes::privateStream1) return;
    if (readsPts) {
        const bool ptsFlagged = (data[pes::ptsFlagsOffset] & pes::ptsFlag) != 0;
        if (ptsFlagged && length < pes::ptsOffset + pes::ptsSize) return;
        const std::int64_t pts = ReadPts(data);
        if (pts > 0) lastPts = pts;
    }

    const std::int32_t unitsOffset = pes::DataUnitsOffset(data[pes::headerLengthOffset]);
    // The bytes after the data_identifier; the PES_packet_length is not used.
    const std::int32_t remaining = length - unitsOffset;
    if (remaining < pes::dataUnitSize) return;
    const std::int32_t units = remaining / pes::dataUnitSize;
    const std::uint8_t* unit = data + unitsOffset;

    class Headers final : public PageHeaders {
      public:
        Headers(PacketDecoder& owner, PageSink& pageSink) : decoder(owner), sink(pageSink) {}
        bool HeaderArrived(const std::uint8_t* header, int magazine) override {
            return decoder.HandlePageHeader(header, magazine, sink);
        }

      private:
        PacketDecoder& decoder;
        PageSink& sink;
    };
    Headers headers(*this, sink);
    rowDecoding.units(unit, units, magazines, headers);
}

bool PacketDecoder::HandlePageHeader(const std::uint8_t* unit, int magazine, PageSink& sink) {
    const std::uint8_t* header = unit + pes::dataOffset;
    const std::uint8_t units = HammingOfCarried(header[0]);
    const std::uint8_t tens = HammingOfCarried(header[1]);
    const std::uint8_t s1 = HammingOfCarried(header[2]);
    const std::uint8_t s2 = HammingOfCarried(header[3]);

    MagazineBuffer& buffer = magazines[magazine];
    if (buffer.HasPageOpen()) CompletePage(buffer, sink);
    // A page number with a digit above 9 (hex pages, or an uncorrectable
    // digit) is not kept: the magazine stays without a page open.
    if (tens > 9 || units > 9) return false;

    const int magazineNumber = magazine == 0 ? 8 : magazine;
    buffer.record.pageNumber = static_cast<std::uint16_t>(magazineNumber * 100 + tens * 10 + units);
    buffer.record.subpageNumber = static_cast<std::uint16_t>(s1 + 10 * (s2 & 0x07));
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
