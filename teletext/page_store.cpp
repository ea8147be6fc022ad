// The page store: one record per page and subpage received on the channel,
// replaced in place when the page comes again, grown 300 records at a time.
#include <algorithm>
#include <cstring>

#include "platform/module.h"
#include "teletext/teletext_parser.h"

namespace ttx {
namespace {

constexpr std::int32_t storeGrowth = 300;

// Every byte of room added by a growth, numbers included, starts as a space.
constexpr std::uint8_t freshRoomFill = 0x20;

constexpr std::int32_t lookupBlock = 64;

constexpr std::uint32_t KeyOf(std::uint16_t pageNumber, std::uint16_t subpageNumber) {
    return static_cast<std::uint32_t>(pageNumber) << 16 | subpageNumber;
}

}  // namespace

std::int32_t TeletextParser::FindPage(std::uint16_t pageNumber, std::uint16_t subpageNumber) const {
    const std::int32_t count = pageCount;
    const std::uint32_t key = KeyOf(pageNumber, subpageNumber);
    // resetting is tested before each block of entries rather than each
    // entry, so that the scan within a block runs at the memory's speed.
    for (std::int32_t block = 0; block < count; block += lookupBlock) {
        if (resetting) return -1;
        const std::int32_t end = std::min(count, block + lookupBlock);
        // A branch-free pass finds whether the block holds the key; only
        // then is the index looked for.
        std::uint32_t hits = 0;
        for (std::int32_t i = block; i < end; ++i) hits += pageKeys[i] == key ? 1u : 0u;
        if (hits == 0) continue;
        for (std::int32_t i = block; i < end; ++i) {
            if (pageKeys[i] == key) return i;
        }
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
    pageKeys[index] = KeyOf(entry.pageNumber, entry.subpageNumber);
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
    auto* grownKeys = static_cast<std::uint32_t*>(
        platform::HeapAllocate(static_cast<std::size_t>(capacity) * sizeof(std::uint32_t)));
    if (grown == nullptr || grownKeys == nullptr) {
        platform::HeapRelease(grown);
        platform::HeapRelease(grownKeys);
        return false;
    }
    std::memset(grown + pageCapacity, freshRoomFill,
                static_cast<std::size_t>(storeGrowth) * sizeof(PageRecord));
    if (pages != nullptr) {
        std::memcpy(grown, pages, static_cast<std::size_t>(pageCapacity) * sizeof(PageRecord));
        std::memcpy(grownKeys, pageKeys,
                    static_cast<std::size_t>(pageCapacity) * sizeof(std::uint32_t));
    }
    platform::HeapRelease(pages);
    platform::HeapRelease(pageKeys);
    pages = grown;
    pageKeys = grownKeys;
    pageCapacity = capacity;
    return true;
}

}  // namespace ttx
