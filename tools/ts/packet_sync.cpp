// Packet synchronisation for MPEG-TS (ISO/IEC 13818-1 2.4.3.1): every
// decision waits until the bytes it depends on are there, or the input ends,
// so that any split of the input gives the same packets.
#include "tools/ts/packet_sync.h"

#include <utility>

namespace ttx::ts {

namespace {

// Bytes after a packet's start that settle whether it overlaps a lock run:
// the packet, then a full run from its last byte.
constexpr size_t kOverlapLookahead = kPacketSize + (PacketSync::kLockCount - 1) * kPacketSize;

}  // namespace

PacketSync::PacketSync(PacketHandler handler) : onPacket(std::move(handler)) {}

void PacketSync::Feed(std::span<const uint8_t> data) {
    pending.insert(pending.end(), data.begin(), data.end());
    Scan(false);
}

void PacketSync::Finish() {
    Scan(true);
    skippedBytes += pending.size();
    pending.clear();
}

void PacketSync::Scan(bool atEnd) {
    size_t at = 0;
    while (at < pending.size() && (locked ? StepLocked(at, atEnd) : StepSearching(at, atEnd))) {
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
}

bool PacketSync::StepLocked(size_t& at, bool atEnd) {
    const size_t available = pending.size() - at;
    if (pending[at] != kSyncByte) {
        locked = false;
        ++syncLosses;
        return true;
    }
    if (available < kPacketSize || (available == kPacketSize && !atEnd)) {
        return false;
    }
    const bool nextInStep = available == kPacketSize || pending[at + kPacketSize] == kSyncByte;
    if (!nextInStep) {
        // Garbage follows, or this is garbage that happens to start with
        // 0x47, such as a cut packet: it is garbage if a lock run starts
        // inside it.
        if (available < kOverlapLookahead && !atEnd) {
            return false;
        }
        if (LockInside(at)) {
            locked = false;
            ++syncLosses;
            return true;
        }
    }
    onPacket(std::span<const uint8_t, kPacketSize>(pending.data() + at, kPacketSize));
    at += kPacketSize;
    return true;
}

bool PacketSync::StepSearching(size_t& at, bool atEnd) {
    if (pending[at] == kSyncByte) {
        const bool enough = pending.size() - at > (kLockCount - 1) * kPacketSize;
        if (!enough && !atEnd) {
            return false;
        }
        if (SyncsAgree(at, atEnd)) {
            locked = true;
            return true;
        }
    }
    ++skippedBytes;
    ++at;
    return true;
}

bool PacketSync::SyncsAgree(size_t at, bool lenient) const {
    for (size_t k = 1; k < kLockCount; ++k) {
        const size_t next = at + k * kPacketSize;
        if (next >= pending.size()) {
            return lenient;
        }
        if (pending[next] != kSyncByte) {
            return false;
        }
    }
    return true;
}

bool PacketSync::LockInside(size_t at) const {
    // Near the end of the input a run may be cut short, but it needs two
    // syncs at least: a lone 0x47 inside a packet is common enough.
    for (size_t q = at + 1; q < at + kPacketSize; ++q) {
        if (pending[q] == kSyncByte && q + kPacketSize < pending.size() && SyncsAgree(q, true)) {
            return true;
        }
    }
    return false;
}

}  // namespace ttx::ts
