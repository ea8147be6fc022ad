// The packet size of a transport stream (ISO/IEC 13818-1 2.4.3.1), and the
// 192- and 204-byte frames undone: every decision waits for the bytes it
// depends on, so that any split of the input gives the same bytes out.
#include "tools/ts/packet_framing.h"

#include <algorithm>
#include <utility>

namespace ttx::ts {
namespace {

constexpr std::size_t largestFrame = PacketFraming::frameSizes.back();
// Bytes from an offset that settle whether a run of any frame size starts there.
constexpr std::size_t detectLookahead = (PacketFraming::detectCount - 1) * largestFrame + 1;
// A 192-byte frame's timestamp comes before its packet.
constexpr std::size_t timestampSize = 4;

}  // namespace

PacketFraming::PacketFraming(Output out) : output(std::move(out)) {}

void PacketFraming::Feed(std::span<const std::uint8_t> data) {
    if (refused) {
        skippedBytes += data.size();
        return;
    }
    if (frameSize == packetSize) {
        output(data);  // the common case: no copy
        return;
    }
    pending.insert(pending.end(), data.begin(), data.end());
    if (frameSize == 0) {
        Detect(false);
        if (frameSize == 0 || frameSize == packetSize) return;
    }
    const std::size_t consumed = Unframe(false);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(consumed));
    if (!packets.empty()) {
        output(packets);
        packets.clear();
    }
}

void PacketFraming::Finish() {
    if (refused) return;
    if (frameSize == 0) {
        Detect(true);
        if (frameSize == 0) {
            // Too short to tell: read as it is, as a cut 188-byte stream.
            frameSize = packetSize;
            output(pending);
            pending.clear();
        }
    }
    if (frameSize == packetSize) return;
    Unframe(true);
    pending.clear();
    if (!packets.empty()) output(packets);
    packets.clear();
}

void PacketFraming::Detect(bool atEnd) {
    const std::size_t end = std::min(pending.size(), searchLimit);
    // Before the end of input, offsets from here on lack the bytes that
    // settle them: the search waits there for more.
    const std::size_t settled =
        atEnd ? end
              : std::min(end, pending.size() + 1 - std::min(pending.size() + 1, detectLookahead));
    for (; searched < end; ++searched) {
        const bool whole = pending.size() - searched >= detectLookahead;
        if (!whole && !atEnd) return;
        if (pending[searched] != syncByte) {
            // No run starts before the next sync byte; the loop's step
            // lands on it.
            searched = NextSyncByte(std::span(pending).first(settled), searched) - 1;
            continue;
        }
        // At one offset the sizes are tried in order, the usual one first.
        // An input shorter than a run settles it with the syncs it has, two
        // at least.
        const auto found = std::find_if(frameSizes.begin(), frameSizes.end(), [&](auto size) {
            return (whole || searched + size < pending.size()) &&
                   SyncsAgree(searched, size, detectCount, !whole);
        });
        if (found == frameSizes.end()) continue;
        frameSize = *found;
        if (frameSize == packetSize) {
            // Handed on whole, garbage before the run included: the packet
            // synchroniser reads a 188-byte stream as it always has.
            output(pending);
            pending.clear();
            pending.shrink_to_fit();
            return;
        }
        const std::size_t lead = frameSize == 192 ? std::min(searched, timestampSize) : 0;
        framingBytes += lead;
        skippedBytes += searched - lead;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(searched));
        return;
    }
    if (searched >= searchLimit) {
        refused = true;
        skippedBytes += pending.size();
        pending.clear();
        pending.shrink_to_fit();
    }
}

std::size_t PacketFraming::Unframe(bool atEnd) {
    std::size_t at = 0;
    while (at < pending.size()) {
        const std::size_t available = pending.size() - at;
        if (gap > 0) {
            const std::size_t n = std::min(gap, available);
            framingBytes += n;
            gap -= n;
            at += n;
        } else if (!locked) {
            if (!StepSearching(at, atEnd)) break;
        } else if (pending[at] != syncByte) {
            locked = false;
            ++syncLosses;
        } else if (!StepLocked(at, atEnd)) {
            break;
        }
    }
    return at;
}

bool PacketFraming::StepLocked(std::size_t& at, bool atEnd) {
    const std::size_t available = pending.size() - at;
    if (available <= frameSize && !atEnd) return false;
    if (available > frameSize && pending[at + frameSize] != syncByte) {
        // Garbage follows, or this frame is garbage that starts with 0x47:
        // it is garbage if a run of frames starts inside it.
        if (available < detectCount * frameSize && !atEnd) return false;
        for (std::size_t q = at + 1; q < at + frameSize; ++q) {
            if (pending[q] == syncByte && q + frameSize < pending.size() &&
                SyncsAgree(q, frameSize, detectCount, true)) {
                locked = false;
                ++syncLosses;
                return true;
            }
        }
    }
    // A cut final packet goes on too: the synchroniser counts it.
    const std::size_t n = std::min(packetSize, available);
    const auto begin = pending.begin() + static_cast<std::ptrdiff_t>(at);
    packets.insert(packets.end(), begin, begin + static_cast<std::ptrdiff_t>(n));
    at += n;
    gap = frameSize - packetSize;
    return true;
}

bool PacketFraming::StepSearching(std::size_t& at, bool atEnd) {
    if (pending[at] != syncByte) {
        // No frame starts before the next sync byte.
        const std::size_t next = NextSyncByte(pending, at);
        skippedBytes += next - at;
        at = next;
        return true;
    }
    if (pending.size() - at <= (detectCount - 1) * frameSize && !atEnd) return false;
    if (SyncsAgree(at, frameSize, detectCount, atEnd)) {
        locked = true;
        return true;
    }
    ++skippedBytes;
    ++at;
    return true;
}

bool PacketFraming::SyncsAgree(std::size_t at, std::size_t stride, std::size_t count,
                               bool lenient) const {
    for (std::size_t k = 1; k < count; ++k) {
        const std::size_t next = at + k * stride;
        if (next >= pending.size()) return lenient;
        if (pending[next] != syncByte) return false;
    }
    return true;
}

}  // namespace ttx::ts
