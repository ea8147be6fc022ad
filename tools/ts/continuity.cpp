// Continuity checking of ISO/IEC 13818-1 2.4.3.3, with the discontinuity
// indicator of 2.4.3.5 allowing any new value.
#include "tools/ts/continuity.h"

namespace ttx::ts {

ContinuityCheck::ContinuityCheck() : pids(kNullPid + 1) {}

Continuity ContinuityCheck::Check(const TsPacket& packet) {
    // Null packets carry no counter worth checking, and packets without
    // payload do not advance it.
    if (packet.pid == kNullPid || !packet.hasPayload) {
        return Continuity::kInOrder;
    }
    PidState& state = pids[packet.pid];
    const uint8_t expected = static_cast<uint8_t>((state.last + 1) & 0x0F);
    Continuity result = Continuity::kInOrder;
    if (state.seen && !packet.discontinuity && packet.continuity != expected) {
        // Only one repetition of a packet is allowed.
        result = (packet.continuity == state.last && !state.duplicated) ? Continuity::kDuplicate
                                                                        : Continuity::kLoss;
    }
    state.duplicated = result == Continuity::kDuplicate;
    state.seen = true;
    state.last = packet.continuity;
    return result;
}

}  // namespace ttx::ts
