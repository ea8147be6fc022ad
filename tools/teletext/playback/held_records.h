// The records that the tool's pacing holds back for the module, in their
// order. Each is copied in once and stays where it was put until it goes
// out, or, where its owner keeps it meanwhile, is held where it is: taking
// records from the front moves none of the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "tools/teletext/playback/completion_model.h"

namespace ttx::tool {

struct HeldRecord {
    std::span<const std::uint8_t> bytes;
    Foreseen foreseen;  // as the completion model foresaw
};

class HeldRecords {
  public:
    // A copy of record goes to the back.
    void Push(std::span<const std::uint8_t> record, Foreseen foreseen);
    // record itself goes to the back: its bytes stay as they are until it
    // has been taken.
    void Refer(std::span<const std::uint8_t> record, Foreseen foreseen);

    bool Empty() const { return records.empty(); }
    // The oldest record; not empty.
    const HeldRecord& Front() const { return records.front().record; }
    // Forgets the oldest record; not empty.
    void PopFront();

  private:
    // Records are appended into the last chunk while they fit; a chunk
    // whose records have all gone out is kept for reuse.
    struct Chunk {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::size_t records = 0;  // of those not yet taken
    };

    struct Entry {
        HeldRecord record;
        bool copied;  // into the chunks
    };

    void StartChunk(std::size_t size);

    std::deque<Chunk> chunks;  // the oldest record copied is in the first
    std::vector<Chunk> spare;
    std::deque<Entry> records;
};

}  // namespace ttx::tool
