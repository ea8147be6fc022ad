// What the process holds of memory, counted without allocating: the busy
// blocks of every heap that GetProcessHeaps names (the C runtime's heap among
// them), the private bytes that the memory manager charges the process, and
// probes of the handle table and of the TLS slots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ttx::test {

struct HeapBlock {
    std::uintptr_t heap = 0;
    std::uintptr_t address = 0;
    std::size_t size = 0;
};

// The busy blocks of every heap of the process, in a buffer of its own that
// no heap holds, so that taking a census changes none of them. Not copyable:
// the buffer is large.
class HeapCensus {
  public:
    HeapCensus();
    ~HeapCensus();
    HeapCensus(const HeapCensus&) = delete;
    HeapCensus& operator=(const HeapCensus&) = delete;

    // Walks every heap now. False when a heap could not be walked whole or
    // the buffer was too small.
    bool Take();

    const HeapBlock* begin() const { return blocks; }
    const HeapBlock* end() const { return blocks + count; }
    std::size_t BlockCount() const { return count; }
    std::uint64_t BusyBytes() const;

  private:
    HeapBlock* blocks = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;
};

// PROCESS_MEMORY_COUNTERS_EX.PrivateUsage of this process, or PagefileUsage,
// the same commit charge, where PrivateUsage is left 0 (Wine).
std::uint64_t PrivateBytes();

// The handle and the TLS index that a new event and a new TLS slot get, both
// given back at once: each takes the lowest free one, so a handle or a slot
// that something keeps shows as a value that rises.
std::uintptr_t LowestFreeHandle();
std::uint32_t LowestFreeTlsSlot();

}  // namespace ttx::test
