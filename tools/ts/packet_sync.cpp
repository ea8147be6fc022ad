// Packet synchronisation for MPEG-TS (ISO/IEC 13818-1 2.4.3.1): every
// decision waits until the bytes it depends on are there, or the input ends,
// so that any split of the input gives the same packets.
#include "tools/ts/packet_sync.h"

#include <algorithm>
#include <utility>

namespace ttx::ts {

namespace {

// Bytes after a packet's start that settle whether it overlaps a lock run:
// the packet, then a full run from its last byte.
constexpr std::size_t overlapLookahead = packetSize + (PacketSync::lockCount - 1) * packetSize;

}  // namespace

PacketSync::PacketSync(PacketHandler handler) : onPacket(std::move(handler)) {}

void PacketSync::Feed(std::span<const std::uint8_t> data) {
    if (!pending.empty()) {
        // The bytes held back, completed with as many new ones as any
        // decision looks ahead: the scan then gets past all that was held.
        const std::size_t held = pending.size();
        const std::size_t added = std::min(data.size(), overlapLookahead);
        pending.insert(pending.end(), data.begin(),
                       data.begin() + static_cast<std::ptrdiff_t>(added));
        const std::size_t consumed = Scan(pending, false);
        if (consumed < held) {
            // Only when `data` was too short to complete them.
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(consumed));
            return;
        }
        pending.clear();
        data = data.subspan(consumed - held);
    }
    // Scanning the caller's bytes where they lie saves copying each block.
    const std::size_t consumed = Scan(data, false);
    pending.assign(data.begin() + static_cast<std::ptrdiff_t>(consumed), data.end());
}

void PacketSync::Finish() {
    const std::size_t consumed = Scan(pending, true);
    skippedBytes += pending.size() - consumed;
    pending.clear();
}

std::size_t PacketSync::Scan(std::span<const std::uint8_t> bytes, bool atEnd) {
    std::size_t at = 0;
    while (at < bytes.size() &&
           (locked ? StepLocked(bytes, at, atEnd) : StepSearching(bytes, at, atEnd))) {
    }
    return at;
}

bool PacketSync::StepLocked(std::span<const std::uint8_t> bytes, std::size_t& at, bool atEnd) {
    // Almost always: packets back to back, each followed by the next one's
    // sync byte, handed over together.
    const std::size_t run = RunLength(bytes, at);
    if (run > 0) {
        onPacket(bytes.subspan(at, run));
        at += run;
        return true;
    }
    const std::size_t available = bytes.size() - at;
    if (bytes[at] != syncByte) {
        locked = false;
        ++syncLosses;
        return true;
    }
    if (available < packetSize || (available == packetSize && !atEnd)) {
        return false;
    }
    const bool nextInStep = available == packetSize || bytes[at + packetSize] == syncByte;
    if (!nextInStep) {
        // Garbage follows, or this is garbage that happens to start with
        // 0x47, such as a cut packet: it is garbage if a lock run starts
        // inside it.
        if (available < overlapLookahead && !atEnd) {
            return false;
        }
        if (LockInside(bytes, at)) {
            locked = false;
            ++syncLosses;
            return true;
        }
    }
    onPacket(bytes.subspan(at, packetSize));
    at += packetSize;
    return true;
}

bool PacketSync::StepSearching(std::span<const std::uint8_t> bytes, std::size_t& at, bool atEnd) {
    if (bytes[at] != syncByte) {
        // No packet starts before the next sync byte: the bytes up to it
        // are skipped at once rather than one step each.
        const std::size_t next = NextSyncByte(bytes, at);
        skippedBytes += next - at;
        at = next;
        return true;
    }
    const bool enough = bytes.size() - at > (lockCount - 1) * packetSize;
    if (!enough && !atEnd) {
        return false;
    }
    if (SyncsAgree(bytes, at, atEnd)) {
        locked = true;
        return true;
    }
    ++skippedBytes;
    ++at;
    return true;
}

std::size_t PacketSync::RunLength(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (bytes.size() - at <= packetSize || bytes[at] != syncByte) {
        return 0;
    }
    // The sync byte after each packet is the next packet's own: each is
    // looked at once.
    const std::size_t last = bytes.size() - packetSize;
    std::size_t end = at;
    while (end < last && bytes[end + packetSize] == syncByte) {
        end += packetSize;
    }
    return end - at;
}

bool PacketSync::SyncsAgree(std::span<const std::uint8_t> bytes, std::size_t at, bool lenient) {
    for (std::size_t k = 1; k < lockCount; ++k) {
        const std::size_t next = at + k * packetSize;
        if (next >= bytes.size()) {
            return lenient;
        }
        if (bytes[next] != syncByte) {
            return false;
        }
    }
    return true;
}

bool PacketSync::LockInside(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Near the end of the input a run may be cut short, but it needs two
    // syncs at least: a lone 0x47 inside a packet is common enough.
    for (std::size_t q = at + 1; q < at + packetSize; ++q) {
        if (bytes[q] == syncByte && q + packetSize < bytes.size() && SyncsAgree(bytes, q, true)) {
            return true;
        }
    }
    return false;
}

}  // namespace ttx::ts
