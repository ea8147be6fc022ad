// Finds 188-byte transport packets (ISO/IEC 13818-1 2.4.3) in a byte stream
// fed in pieces of any size: locks on when sync bytes repeat 188 bytes apart,
// loses lock at a packet that does not start with 0x47 and searches again.
// The packets found depend only on the bytes, not on how they were split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tools/ts/ts_packet.h"

namespace ttx::ts {

class PacketSync {
  public:
    // Receives whole packets that lie back to back, one or more at a call:
    // one call for a run of packets rather than one for each packet.
    using PacketHandler = std::function<void(std::span<const std::uint8_t> packets)>;

    // Sync bytes 188 apart needed before locking; fewer do at the end of
    // the input when all that remain agree.
    static constexpr std::size_t lockCount = 3;

    explicit PacketSync(PacketHandler onPacket);

    // Packets are handed over where they lie in `data`; only the bytes after
    // the last whole decision are held back for the next call.
    void Feed(std::span<const std::uint8_t> data);

    // End of input: delivers the packets still held back, drops a final
    // packet that was cut short.
    void Finish();

    std::uint64_t SyncLosses() const { return syncLosses; }
    std::uint64_t SkippedBytes() const { return skippedBytes; }

  private:
    // Steps through `bytes` while each decision has the bytes it needs;
    // gives how many were consumed.
    std::size_t Scan(std::span<const std::uint8_t> bytes, bool atEnd);
    // Each step consumes bytes from `at` or returns false to wait for more.
    // A locked step consumes a run of packets and hands it over.
    bool StepLocked(std::span<const std::uint8_t> bytes, std::size_t& at, bool atEnd);
    bool StepSearching(std::span<const std::uint8_t> bytes, std::size_t& at, bool atEnd);
    // Bytes from `at` in packets that start with a sync byte and are
    // followed by one: those that no further byte can turn into garbage.
    static std::size_t RunLength(std::span<const std::uint8_t> bytes, std::size_t at);
    // Whether sync bytes follow `at` every 188 bytes, lockCount in all;
    // `lenient`: those past the end of `bytes` count as agreeing.
    static bool SyncsAgree(std::span<const std::uint8_t> bytes, std::size_t at, bool lenient);
    // Whether a run of syncs to lock on starts inside the packet at `at`.
    static bool LockInside(std::span<const std::uint8_t> bytes, std::size_t at);

    PacketHandler onPacket;
    std::vector<std::uint8_t> pending;  // held back from the last Feed
    bool locked = false;
    std::uint64_t syncLosses = 0;
    std::uint64_t skippedBytes = 0;
};

}  // namespace ttx::ts
