// The page store: one record per page and subpage received on the channel,
// replaced in place when the page comes again, grown 300 records at a time.
// Its owner guards it with a lock of its own: the store takes none.
#pragma once

#include <atomic>
#include <cstdint>

#include "teletext/page_record.h"

namespace ttx {

class PageStore {
  public:
    // resetting: while it is raised, lookups find nothing and nothing is
    // stored. It belongs to the owner and outlives the store.
    explicit PageStore(const std::atomic<bool>& resetting);
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // The index of the stored page with both numbers, or -1.
    std::int32_t FindPage(std::uint16_t pageNumber, std::uint16_t subpageNumber) const;
    // Stores a completed page: rows that it did not bring keep what the
    // entry held. The entry's index, or -1 when nothing was stored
    // (resetting, or no memory to grow).
    std::int32_t StorePage(const MagazineBuffer& buffer);
    // The entry at an index that FindPage or StorePage gave.
    const PageRecord& Page(std::int32_t index) const { return pages[index]; }

    // Entries in use. Written by the owner's lock holder, read whole by anyone.
    std::int32_t PageCount() const { return pageCount.load(); }
    std::int32_t PageCapacity() const { return pageCapacity; }

    // No entry in use; the memory stays for the next pages.
    void Empty() { pageCount = 0; }
    // No entry in use and no memory.
    void Release();

  private:
    bool Grow();

    PageRecord* pages = nullptr;
    // pageNumber << 16 | subpageNumber of each entry of pages, side by side,
    // so that a lookup scans 4 bytes an entry; and the index by page number.
    std::uint32_t* pageKeys = nullptr;
    std::atomic<std::int32_t> pageCount{0};
    std::int32_t pageCapacity = 0;
    const std::atomic<bool>& resetting;
};

}  // namespace ttx
