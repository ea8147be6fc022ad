// The page store: one record per page and subpage received on the channel,
// replaced in place when the page comes again, grown 300 records at a time.
#include <cstring>

#include "platform/module.h"
#include "teletext/teletext_parser.h"

namespace ttx {
namespace {

constexpr std::int32_t storeGrowth = 300;

// Every byte of room added by a growth, numbers included, starts as a space.
constexpr std::uint8_t freshRoomFill = 0x20;

}  // namespace

std::int32_t TeletextParser::FindPage(std::uint16_t pageNumber, std::uint16_t subpageNumber) const {
    const std::int32_t count = pageCount;
    for (std::int32_t i = 0; i < count; ++i) {
        if (resetting) return -1;
        if (pages[i].pageNumber == pageNumber && pages[i].subpageNumber == subpageNumber) return i;
    }
    return -1;
}

std::int32_t TeletextParser::StorePage(const MagazineBuffer& buffer) {
    LockGuard guard(pageLock);
    std::int32_t index = FindPage(buffer.record.pageNumber, buffer.record.subpageNumber);
    if (resetting) return -1;
    if (index == -1) {
        // Without memory for a larger store the page is dropped and the
        // stored pages stay as they are.
        if (pageCount == pageCapacity && !GrowStore()) return -1;
        index = pageCount;
        ++pageCount;
    }

    PageRecord& entry = pages[index];
    entry.pageNumber = buffer.record.pageNumber;
    entry.subpageNumber = buffer.record.subpageNumber;
    // Rows that this reception did not bring keep what the entry held.
    for (int row = 0; row < pageRows; ++row) {
        if (buffer.rowPresent[row]) {
            std::memcpy(entry.rows[row], buffer.record.rows[row], rowColumns);
        }
    }
    return index;
}

bool TeletextParser::GrowStore() {
    const std::int32_t capacity = pageCapacity + storeGrowth;
    auto* grown = static_cast<PageRecord*>(
        platform::HeapAllocate(static_cast<std::size_t>(capacity) * sizeof(PageRecord)));
    if (grown == nullptr) return false;
    std::memset(grown + pageCapacity, freshRoomFill,
                static_cast<std::size_t>(storeGrowth) * sizeof(PageRecord));
    if (pages != nullptr) {
        std::memcpy(grown, pages, static_cast<std::size_t>(pageCapacity) * sizeof(PageRecord));
    }
    platform::HeapRelease(pages);
    pages = grown;
    pageCapacity = capacity;
    return true;
}

}  // namespace ttx
