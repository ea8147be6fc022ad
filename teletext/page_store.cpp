// The page store: one record per page and subpage received on the channel,
// replaced in place when the page comes again, grown 300 records at a time,
// with an index from each page number to its entries.
#include "teletext/page_store.h"

#include <algorithm>
#include <cstring>

#include "platform/module.h"

namespace ttx {
namespace {

constexpr std::int32_t storeGrowth = 300;

// Every byte of room added by a growth, numbers included, starts as a space.
constexpr std::uint8_t freshRoomFill = 0x20;

constexpr std::int32_t lookupBlock = 64;

constexpr std::uint32_t KeyOf(std::uint16_t pageNumber, std::uint16_t subpageNumber) {
    return static_cast<std::uint32_t>(pageNumber) << 16 | subpageNumber;
}

constexpr std::uint16_t PageOf(std::uint32_t key) { return static_cast<std::uint16_t>(key >> 16); }

// The page numbers that the decoder forms, 100 to 899, are found through an
// index; any other number, which only a direct caller can store, by a scan.
constexpr std::uint16_t firstPage = 100;
constexpr std::uint16_t lastPage = 899;
constexpr std::size_t indexedPages = lastPage - firstPage + 1;

constexpr bool Indexed(std::uint16_t pageNumber) {
    return pageNumber >= firstPage && pageNumber <= lastPage;
}

constexpr std::uint32_t noEntry = 0xFFFFFFFF;

// The block that pageKeys points to, for a store of `capacity` entries: the
// key of each entry; for each entry, the index of the entry stored before it
// with the same page number; for each indexed page number, the index of its
// latest entry. An emptied store (pageCount set to 0) leaves old indices
// behind: an index counts only while it is in use and its key still has the
// page number, and then the entries it leads to are in use too, since each
// was stored before it and after the store was last emptied.
struct StoreIndex {
    std::uint32_t* keys;
    std::uint32_t* previous;
    std::uint32_t* latest;
};

constexpr std::size_t IndexWords(std::int32_t capacity) {
    return 2 * static_cast<std::size_t>(capacity) + indexedPages;
}

StoreIndex IndexIn(std::uint32_t* block, std::int32_t capacity) {
    const auto entries = static_cast<std::size_t>(capacity);
    return {block, block + entries, block + 2 * entries};
}

bool LiveEntryOf(const StoreIndex& index, std::uint32_t entry, std::int32_t count,
                 std::uint16_t pageNumber) {
    return entry < static_cast<std::uint32_t>(count) && PageOf(index.keys[entry]) == pageNumber;
}

// Entry by entry from the first, for the numbers that are not indexed.
std::int32_t ScanForPage(const std::uint32_t* keys, std::int32_t count, std::uint32_t key,
                         const std::atomic<bool>& resetting) {
    // resetting is tested before each block of entries rather than each
    // entry, so that the scan within a block runs at the memory's speed.
    for (std::int32_t block = 0; block < count; block += lookupBlock) {
        if (resetting) return -1;
        const std::int32_t end = std::min(count, block + lookupBlock);
        // A branch-free pass finds whether the block holds the key; only
        // then is the index looked for.
        std::uint32_t hits = 0;
        for (std::int32_t i = block; i < end; ++i) hits += keys[i] == key ? 1u : 0u;
        if (hits == 0) continue;
        for (std::int32_t i = block; i < end; ++i) {
            if (keys[i] == key) return i;
        }
    }
    return -1;
}

// Makes `entry`, just taken into use, the latest of its page number.
void Link(const StoreIndex& index, std::uint16_t pageNumber, std::int32_t entry) {
    std::uint32_t& latest = index.latest[pageNumber - firstPage];
    // The entries before this one are all those in use.
    index.previous[entry] = LiveEntryOf(index, latest, entry, pageNumber) ? latest : noEntry;
    latest = static_cast<std::uint32_t>(entry);
}

}  // namespace

PageStore::PageStore(const std::atomic<bool>& resettingFlag) : resetting(resettingFlag) {}

PageStore::~PageStore() { Release(); }

std::int32_t PageStore::FindPage(std::uint16_t pageNumber, std::uint16_t subpageNumber) const {
    const std::int32_t count = pageCount;
    if (count == 0) return -1;
    const std::uint32_t key = KeyOf(pageNumber, subpageNumber);
    if (!Indexed(pageNumber)) return ScanForPage(pageKeys, count, key, resetting);
    const StoreIndex index = IndexIn(pageKeys, pageCapacity);
    // The page's entries, latest first: as many as it has subpages.
    for (std::uint32_t entry = index.latest[pageNumber - firstPage];
         LiveEntryOf(index, entry, count, pageNumber); entry = index.previous[entry]) {
        if (resetting) return -1;
        if (index.keys[entry] == key) return static_cast<std::int32_t>(entry);
    }
    return -1;
}

std::int32_t PageStore::StorePage(const MagazineBuffer& buffer) {
    std::int32_t index = FindPage(buffer.record.pageNumber, buffer.record.subpageNumber);
    if (resetting) return -1;
    if (index == -1) {
        // Without memory for a larger store the page is dropped and the
        // stored pages stay as they are.
        if (pageCount == pageCapacity && !Grow()) return -1;
        index = pageCount;
        if (Indexed(buffer.record.pageNumber)) {
            Link(IndexIn(pageKeys, pageCapacity), buffer.record.pageNumber, index);
        }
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

bool PageStore::Grow() {
    const std::int32_t capacity = pageCapacity + storeGrowth;
    auto* grown = static_cast<PageRecord*>(
        platform::HeapAllocate(static_cast<std::size_t>(capacity) * sizeof(PageRecord)));
    auto* grownKeys = static_cast<std::uint32_t*>(
        platform::HeapAllocate(IndexWords(capacity) * sizeof(std::uint32_t)));
    if (grown == nullptr || grownKeys == nullptr) {
        platform::HeapRelease(grown);
        platform::HeapRelease(grownKeys);
        return false;
    }
    std::memset(grown + pageCapacity, freshRoomFill,
                static_cast<std::size_t>(storeGrowth) * sizeof(PageRecord));
    const StoreIndex index = IndexIn(grownKeys, capacity);
    if (pages != nullptr) {
        const StoreIndex old = IndexIn(pageKeys, pageCapacity);
        const auto entries = static_cast<std::size_t>(pageCapacity);
        std::memcpy(grown, pages, entries * sizeof(PageRecord));
        std::memcpy(index.keys, old.keys, entries * sizeof(std::uint32_t));
        std::memcpy(index.previous, old.previous, entries * sizeof(std::uint32_t));
        std::memcpy(index.latest, old.latest, indexedPages * sizeof(std::uint32_t));
    } else {
        std::fill_n(index.latest, indexedPages, noEntry);
    }
    platform::HeapRelease(pages);
    platform::HeapRelease(pageKeys);
    pages = grown;
    pageKeys = grownKeys;
    pageCapacity = capacity;
    return true;
}

void PageStore::Release() {
    pageCount = 0;
    platform::HeapRelease(pages);
    platform::HeapRelease(pageKeys);
    pages = nullptr;
    pageKeys = nullptr;
    pageCapacity = 0;
}

}  // namespace ttx
