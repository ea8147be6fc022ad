// Continuity checking of ISO/IEC 13818-1 2.4.3.3, with the discontinuity
// indicator of 2.4.3.5 allowing any new value.
#include "tools/ts/continuity.h"

namespace ttx::ts {

ContinuityCheck::ContinuityCheck() : pids(nullPid + 1) {}

Continuity ContinuityCheck::Check(const TsPacket& packet) {
    // Null packets carry no counter worth checking, and packets without
    // payload do not advance it.
    if (packet.pid == nullPid || !packet.hasPayload) {
        return Continuity::inOrder;
    }
    PidState& state = pids[packet.pid];
    const std::uint8_t expected = static_cast<std::uint8_t>((state.last + 1) & 0x0F);
    Continuity result = Continuity::inOrder;
    if (state.seen && !packet.discontinuity && packet.continuity != expected) {
        // Only one repetition of a packet is allowed.
        result = (packet.continuity == state.last && !state.duplicated) ? Continuity::duplicate
                                                                        : Continuity::loss;
    }
    state.duplicated = result == Continuity::duplicate;
    state.seen = true;
    state.last = packet.continuity;
    return result;
}

}  // namespace ttx::ts
