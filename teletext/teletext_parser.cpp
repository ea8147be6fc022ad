// The parser's channel lifecycle: construction, channel set-up and clearing,
// the close and destruction.
#include "teletext/teletext_parser.h"

#include <cstring>

#include "charsets/language_selection.h"
#include "platform/module.h"

namespace ttx {

TeletextParser::TeletextParser() = default;

TeletextParser::~TeletextParser() {
    // The worker may be inside StorePage: it ends before the store and
    // pageLock go away.
    StopWorker();
    resetting = true;
    ReleaseStore();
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
    std::memset(lastSubtitle, 0, sizeof lastSubtitle);
    std::memset(magazines, 0, sizeof magazines);
    subtitleCharset = CharTableFor(NationalOptionForLanguage(language));
    {
        LockGuard guard(pageLock);
        pageCount = 0;
    }
    resetting = false;
    return OpenFilter(pid);
}

void TeletextParser::ClearChannel() {
    pageLock.Lock();
    subtitlePage = -1;
    pageCount = 0;
    pageLock.Unlock();
}

bool TeletextParser::CloseFilter() {
    // The worker ends first: left running until the filter is closed, it
    // would store pages again into the store just released.
    StopWorker();
    {
        LockGuard guard(pageLock);
        ReleaseStore();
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
    return pageCapacity;
}

void TeletextParser::ReleaseStore() {
    pageCount = 0;
    platform::HeapRelease(pages);
    platform::HeapRelease(pageKeys);
    pages = nullptr;
    pageKeys = nullptr;
    pageCapacity = 0;
}

}  // namespace ttx
