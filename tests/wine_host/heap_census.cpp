// The census of the heaps through HeapWalk, each heap locked while it is
// walked so that other threads leave it alone meanwhile.
#include "tests/wine_host/heap_census.h"

#include <windows.h>

// After windows.h, whose types it uses.
#include <psapi.h>

namespace ttx::test {
namespace {

constexpr std::size_t blockCapacity = 1 << 20;
constexpr DWORD heapCapacity = 256;

// Adds the busy blocks of heap to blocks; false when the walk ended early
// or the blocks did not fit.
bool WalkHeap(HANDLE heap, HeapBlock* blocks, std::size_t capacity, std::size_t& count) {
    if (!HeapLock(heap)) return false;
    PROCESS_HEAP_ENTRY entry{};
    bool fits = true;
    while (HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0) continue;
        if (count == capacity) {
            fits = false;
            break;
        }
        blocks[count++] = {reinterpret_cast<std::uintptr_t>(heap),
                           reinterpret_cast<std::uintptr_t>(entry.lpData), entry.cbData};
    }
    const bool whole = !fits || GetLastError() == ERROR_NO_MORE_ITEMS;
    HeapUnlock(heap);
    return fits && whole;
}

}  // namespace

HeapCensus::HeapCensus()
    : blocks(static_cast<HeapBlock*>(VirtualAlloc(nullptr, blockCapacity * sizeof(HeapBlock),
                                                  MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))),
      capacity(blocks == nullptr ? 0 : blockCapacity) {}

HeapCensus::~HeapCensus() {
    if (blocks != nullptr) VirtualFree(blocks, 0, MEM_RELEASE);
}

bool HeapCensus::Take() {
    count = 0;
    HANDLE heaps[heapCapacity];
    const DWORD heapCount = GetProcessHeaps(heapCapacity, heaps);
    if (heapCount == 0 || heapCount > heapCapacity) return false;
    bool whole = true;
    for (DWORD index = 0; index < heapCount; ++index) {
        whole = WalkHeap(heaps[index], blocks, capacity, count) && whole;
    }
    return whole;
}

std::uint64_t HeapCensus::BusyBytes() const {
    std::uint64_t bytes = 0;
    for (const HeapBlock& block : *this) bytes += block.size;
    return bytes;
}

std::uint64_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(),
                              reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters)) {
        return 0;
    }
    return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

std::uintptr_t LowestFreeHandle() {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) return 0;
    CloseHandle(event);
    return reinterpret_cast<std::uintptr_t>(event);
}

std::uint32_t LowestFreeTlsSlot() {
    const DWORD slot = TlsAlloc();
    if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
    return slot;
}

}  // namespace ttx::test
