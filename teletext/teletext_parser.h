// The module's decoding object: a StreamFilterClient whose worker decodes the
// channel's teletext PES stream (EN 300 472, ETS 300 706) into pages, keeps
// them in a page store, sends changed subtitle text to the host and renders
// stored pages for it.
#pragma once

#include <atomic>
#include <cstdint>

#include "charsets/char_table.h"
#include "intake/stream_filter_client.h"
#include "intake/sync_lock.h"
#include "platform/window_message.h"
#include "teletext/page_record.h"
#include "teletext/subtitle_text.h"

namespace ttx {

inline constexpr int magazineCount = 8;

class TeletextParser : public StreamFilterClient {
  public:
    // resetting raised, no store, no worker, no tables yet.
    TeletextParser();

    // Worker thread: DecodePacket.
    void ProcessRecord(std::uint8_t* data, std::int32_t length, std::uint8_t tag) override;
    // Stops the worker, then releases the store. Sends nothing to the host.
    ~TeletextParser() override;
    // Calling thread: empties and releases the page store, then closes the
    // filter and stops the worker. Always true.
    bool CloseFilter() override;
    // Calling thread: prepares for a new channel (subtitle page, cleared
    // magazines and subtitle text, subtitle table from the ISO 639-2 language
    // code, empty store) and opens the filter for the PID. Always true.
    virtual bool SetChannel(std::uint32_t pid, std::int32_t subtitlePage, const char* language);

    // Calling thread: forgets the subtitle page (-1) and the stored pages,
    // under pageLock.
    void ClearChannel();

    // Calling thread, no lock: where page-arrival notifications go (null: no
    // page is stored or notified) and the table for rendered pages.
    void SetNotification(platform::WindowHandle window, std::uint32_t message);
    void SetPageCharset(const CharTable* table);

    // Calling thread: writes the page's 30 rows of 40 cells and gives true,
    // or gives false and leaves cells alone when the page is not stored. Page
    // and subpage are compared by their low 16 bits.
    bool RenderPage(std::int32_t page, std::int32_t subpage, std::uint16_t* cells);

    // Worker thread: decodes one PES packet (see packet_decoder.cpp).
    void DecodePacket(const std::uint8_t* data, std::int32_t length, std::uint8_t tag);

    // The 33-bit PTS of a PES packet, or -1 when it carries none. Reads byte
    // 7 and, when a PTS is flagged, bytes 9 to 13.
    static std::int64_t ReadPts(const std::uint8_t* packet);

    std::int32_t SubtitlePage() const { return subtitlePage.load(); }
    std::int32_t PageCount() const { return pageCount.load(); }
    std::int32_t PageCapacity();
    std::int64_t LastPts() const { return lastPts; }

  protected:
    // Caller holds pageLock: index of the stored page with both numbers, or -1.
    std::int32_t FindPage(std::uint16_t pageNumber, std::uint16_t subpageNumber) const;
    // Worker thread: stores a completed page, taking pageLock. The entry's
    // index, or -1 when nothing was stored (resetting, or no memory to grow).
    std::int32_t StorePage(const MagazineBuffer& buffer);
    // Worker thread: sends the page's text to the host if it changed.
    void EmitSubtitle(const MagazineBuffer& buffer);

  private:
    void HandlePageHeader(const std::uint8_t* unit, int magazine);
    void CompletePage(MagazineBuffer& buffer);
    void StoreRow(const std::uint8_t* unit, MagazineBuffer& buffer, int packetNumber);
    bool GrowStore();
    void ReleaseStore();

    SyncLock pageLock;
    PageRecord* pages = nullptr;  // guarded by pageLock
    // Guarded by pageLock: pageNumber << 16 | subpageNumber of each entry of
    // pages, side by side, so that a lookup scans 4 bytes an entry.
    std::uint32_t* pageKeys = nullptr;
    std::atomic<std::int32_t> pageCount{0};  // written under pageLock, read whole outside it
    std::int32_t pageCapacity = 0;           // guarded by pageLock
    std::atomic<bool> resetting{true};
    std::atomic<std::int32_t> subtitlePage{0};
    std::uint16_t lastSubtitle[subtitleUnits] = {};
    std::int64_t lastPts = 0;
    MagazineBuffer magazines[magazineCount] = {};
    std::atomic<platform::WindowHandle> notifyWindow{0};
    std::atomic<std::uint32_t> notifyMessage{0};
    std::atomic<const CharTable*> subtitleCharset{nullptr};
    std::atomic<const CharTable*> pageCharset{nullptr};
    // The record of the last MSG_SUBTITLE_TEXT. It lives here rather than on
    // the worker's stack: a host that stops the module from its handler gets
    // a reply before it returns, and may still be reading the record.
    SubtitleText subtitleRecord = {};
};

}  // namespace ttx
