// The parser: its channel lifecycle (construction, channel set-up and
// clearing, the close and destruction) and how it drives the decoding steps
// on the worker thread and for the host.
#include "parser/teletext_parser.h"

#include "charsets/language_selection.h"
#include "teletext/page_rendering.h"

namespace ttx {

TeletextParser::TeletextParser(ModuleValues& moduleValues) : StreamFilterClient(moduleValues) {}

TeletextParser::~TeletextParser() {
    // The worker may be inside StorePage: it ends before the store and
    // pageLock go away.
    StopWorker();
    resetting = true;
    store.Release();
    subtitlePage = 0;
}

void TeletextParser::ProcessRecord(std::uint8_t* data, std::int32_t length, std::uint8_t tag) {
    DecodePacket(data, length, tag);
}

bool TeletextParser::SetChannel(std::uint32_t pid, std::int32_t newSubtitlePage,
                                const char* language) {
    resetting = true;
    // The previous channel's worker ends before its buffers are cleared, so
    // that no record of the old channel is decoded into the new one. The
    // filter stays registered until OpenFilter closes it, which keeps the
    // host's order: the close of the old filter, then the open of the new.
    StopWorker();
    // Set once that worker is gone: a page it completed meanwhile must not
    // be taken for the new channel's subtitle page.
    subtitlePage = newSubtitlePage;
    subtitles.Clear();
    decoder.ClearMagazines();
    subtitleCharset = CharTableFor(NationalOptionForLanguage(language));
    {
        LockGuard guard(pageLock);
        store.Empty();
    }
    resetting = false;
    return OpenFilter(pid);
}

void TeletextParser::ClearChannel() {
    pageLock.Lock();
    subtitlePage = -1;
    store.Empty();
    pageLock.Unlock();
}

bool TeletextParser::CloseFilter() {
    // The worker ends first: left running until the filter is closed, it
    // would store pages again into the store just released.
    StopWorker();
    {
        LockGuard guard(pageLock);
        store.Release();
    }
    StreamFilterClient::CloseFilter();
    return true;
}

void TeletextParser::SetNotification(platform::WindowHandle window, std::uint32_t message) {
    notifyWindow = window;
    notifyMessage = message;
}

void TeletextParser::SetPageCharset(const CharTable* table) { pageCharset = table; }

std::int32_t TeletextParser::PageCapacity() {
    LockGuard guard(pageLock);
    return store.PageCapacity();
}

void TeletextParser::DecodePacket(const std::uint8_t* data, std::int32_t length, std::uint8_t) {
    if (resetting) return;
    class Completion final : public PageSink {
      public:
        explicit Completion(TeletextParser& owner) : parser(owner) {}
        void PageCompleted(const MagazineBuffer& buffer) override { parser.CompletePage(buffer); }

      private:
        TeletextParser& parser;
    };
    Completion completion(*this);
    // The PTS is kept only for a channel with a subtitle page, which sends it.
    decoder.DecodePacket(data, length, subtitlePage > 0, completion);
}

void TeletextParser::CompletePage(const MagazineBuffer& buffer) {
    if (buffer.record.pageNumber == subtitlePage) EmitSubtitle(buffer);
    const platform::WindowHandle window = notifyWindow;
    if (window == 0) return;
    StorePage(buffer);
    const auto code = static_cast<platform::MessageParam>(buffer.record.pageNumber * 100u +
                                                          buffer.record.subpageNumber);
    // Posted whatever StorePage gave, with the count as it stands now.
    platform::PostWindowMessage(window, notifyMessage, code,
                                static_cast<platform::MessageParam>(store.PageCount()));
}

std::int32_t TeletextParser::FindPage(std::uint16_t pageNumber, std::uint16_t subpageNumber) const {
    return store.FindPage(pageNumber, subpageNumber);
}

std::int32_t TeletextParser::StorePage(const MagazineBuffer& buffer) {
    LockGuard guard(pageLock);
    return store.StorePage(buffer);
}

void TeletextParser::EmitSubtitle(const MagazineBuffer& buffer) {
    if (!subtitles.Extract(buffer, *subtitleCharset.load())) return;
    // Once the worker is told to stop, a host that stopped the module from
    // its handler of the last text has had its reply and may still be reading
    // the record: the record is not written again, nor anything sent.
    if (StopSignalled()) return;
    const SubtitleText& record = subtitles.Commit(decoder.LastPts(), Values().hostDeviceId);
    SendFromWorker(Values().hostWindow.load(), WM_USER_MESSAGE, MSG_SUBTITLE_TEXT,
                   reinterpret_cast<platform::MessageParam>(&record));
}

bool TeletextParser::RenderPage(std::int32_t page, std::int32_t subpage, std::uint16_t* cells) {
    LockGuard guard(pageLock);
    const std::int32_t index =
        store.FindPage(static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(subpage));
    if (index == -1) return false;
    RenderRecord(store.Page(index), *pageCharset.load(), cells);
    return true;
}

}  // namespace ttx
