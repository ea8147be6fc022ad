// The packet decoder: DVB teletext PES packets (ISO/IEC 13818-1, EN 300 472)
// into rows of the page that each magazine is assembling (ETS 300 706). A
// page is complete when the next page header of its magazine arrives; the
// decoder then hands it to a PageSink and clears the magazine's buffer.
#pragma once

#include <cstdint>

#include "teletext/page_record.h"
#include "teletext/row_decoding.h"

namespace ttx {

inline constexpr int magazineCount = 8;

// Takes each page that the decoder completes, before its buffer is cleared.
class PageSink {
  public:
    virtual void PageCompleted(const MagazineBuffer& buffer) = 0;

  protected:
    ~PageSink() = default;
};

class PacketDecoder {
  public:
    // Decodes one PES packet of `length` bytes. readsPts: the channel has a
    // subtitle page, so the packet's PTS is kept. Reads nothing past the end.
    void DecodePacket(const std::uint8_t* data, std::int32_t length, bool readsPts, PageSink& sink);

    // The last PTS above 0 that a packet carried while readsPts was given;
    // 0 until then.
    std::int64_t LastPts() const { return lastPts; }
    // Every magazine without a page open and with no rows.
    void ClearMagazines();

  private:
    // The header's data bytes; true when it opens a page, whose row 0 it
    // then is.
    bool HandlePageHeader(const std::uint8_t* bytes, int magazine, PageSink& sink);
    void CompletePage(MagazineBuffer& buffer, PageSink& sink);

    // The same for every decoder of the process: the processor decides.
    const RowDecoding& rowDecoding = FastestRowDecoding();
    std::int64_t lastPts = 0;
    // Magazine m (1 to 8) assembles in index m modulo 8.
    MagazineBuffer magazines[magazineCount] = {};
};

}  // namespace ttx
