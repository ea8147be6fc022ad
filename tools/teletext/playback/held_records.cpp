// The held records' chunks.
#include "tools/teletext/playback/held_records.h"

#include <algorithm>
#include <cstring>

namespace ttx::tool {
namespace {

// A few PES each: the pacing holds a few of these at a time.
constexpr std::size_t chunkBytes = 64 << 10;

}  // namespace

void HeldRecords::Push(std::span<const std::uint8_t> record, Foreseen foreseen) {
    if (chunks.empty() || chunks.back().capacity - chunks.back().used < record.size()) {
        StartChunk(record.size());
    }
    Chunk& chunk = chunks.back();
    std::uint8_t* copy = chunk.bytes.get() + chunk.used;
    if (!record.empty()) std::memcpy(copy, record.data(), record.size());
    chunk.used += record.size();
    ++chunk.records;
    records.push_back({{{copy, record.size()}, foreseen}, true});
}

void HeldRecords::Refer(std::span<const std::uint8_t> record, Foreseen foreseen) {
    records.push_back({{record, foreseen}, false});
}

void HeldRecords::PopFront() {
    const bool copied = records.front().copied;
    records.pop_front();
    if (!copied) return;
    Chunk& oldest = chunks.front();
    if (--oldest.records > 0) return;
    oldest.used = 0;
    // The last chunk stays to take the next records.
    if (chunks.size() == 1) return;
    spare.push_back(std::move(oldest));
    chunks.pop_front();
}

void HeldRecords::StartChunk(std::size_t size) {
    // An emptied last chunk too small for the record makes way for one.
    if (!chunks.empty() && chunks.back().records == 0) {
        spare.push_back(std::move(chunks.back()));
        chunks.pop_back();
    }
    const auto roomy = std::find_if(spare.begin(), spare.end(),
                                    [size](const Chunk& chunk) { return chunk.capacity >= size; });
    if (roomy != spare.end()) {
        chunks.push_back(std::move(*roomy));
        spare.erase(roomy);
        return;
    }
    Chunk chunk;
    chunk.capacity = std::max(chunkBytes, size);
    chunk.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(chunk.capacity);
    chunks.push_back(std::move(chunk));
}

}  // namespace ttx::tool
