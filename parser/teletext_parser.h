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
#include "teletext/packet_decoder.h"
#include "teletext/page_record.h"
#include "teletext/page_store.h"
#include "teletext/subtitle_extraction.h"

namespace ttx {

// The decoding steps (packet decoder, page store, subtitle extraction, page
// rendering) are its members; the parser gives them their thread, their lock
// and their way to the host.
class TeletextParser : public StreamFilterClient {
  public:
    // resetting raised, no store, no worker, no tables yet. values: the
    // module-wide values, which outlive the parser.
    explicit TeletextParser(ModuleValues& values);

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

    // Worker thread: decodes one PES packet unless resetting is raised. Each
    // page completed goes to EmitSubtitle when it is the subtitle page, and
    // while a notification window is set to StorePage and is notified.
    void DecodePacket(const std::uint8_t* data, std::int32_t length, std::uint8_t tag);

    std::int32_t SubtitlePage() const { return subtitlePage.load(); }
    std::int32_t PageCount() const { return store.PageCount(); }
    std::int32_t PageCapacity();
    std::int64_t LastPts() const { return decoder.LastPts(); }

  protected:
    // Caller holds pageLock: index of the stored page with both numbers, or -1.
    std::int32_t FindPage(std::uint16_t pageNumber, std::uint16_t subpageNumber) const;
    // Worker thread: stores a completed page, taking pageLock. The entry's
    // index, or -1 when nothing was stored (resetting, or no memory to grow).
    std::int32_t StorePage(const MagazineBuffer& buffer);
    // Worker thread: sends the page's text to the host if it changed.
    void EmitSubtitle(const MagazineBuffer& buffer);

  private:
    void CompletePage(const MagazineBuffer& buffer);

    SyncLock pageLock;
    PageStore store{resetting};  // guarded by pageLock
    std::atomic<bool> resetting{true};
    std::atomic<std::int32_t> subtitlePage{0};
    SubtitleExtractor subtitles;  // worker thread, cleared by SetChannel
    PacketDecoder decoder;        // worker thread, cleared by SetChannel
    std::atomic<platform::WindowHandle> notifyWindow{0};
    std::atomic<std::uint32_t> notifyMessage{0};
    std::atomic<const CharTable*> subtitleCharset{nullptr};
    std::atomic<const CharTable*> pageCharset{nullptr};
};

}  // namespace ttx
