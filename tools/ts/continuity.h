// Continuity counters per PID (ISO/IEC 13818-1 2.4.3.3): each packet with
// payload steps the counter by one; a packet may be sent twice; any other
// step means packets were lost.
#pragma once

#include <cstdint>

#include "tools/ts/ts_packet.h"

namespace ttx::ts {

enum class Continuity {
    inOrder,    // the expected counter, the first packet of a PID, or no payload
    duplicate,  // the previous packet again: its payload is to be ignored
    loss,       // packets are missing before this one
};

// One PID's counter as its last packet with payload left it.
struct ContinuityState {
    bool seen = false;
    bool duplicated = false;
    std::uint8_t last = 0;
};

// The common case, a PID's next packet with payload carrying the counter
// after the last: steps the state and gives true. False leaves the state
// for CheckContinuity.
inline bool StepInOrder(ContinuityState& state, std::uint8_t counter) {
    if (!state.seen || counter != ((state.last + 1) & 0x0F)) {
        return false;
    }
    state.duplicated = false;
    state.last = counter;
    return true;
}

// Checks `packet` against the state of its PID and steps the state. Inline:
// it runs for every packet of every PID.
inline Continuity CheckContinuity(ContinuityState& state, const TsPacket& packet) {
    // Null packets carry no counter worth checking, and packets without
    // payload do not advance it.
    if (packet.pid == nullPid || !packet.hasPayload) {
        return Continuity::inOrder;
    }
    Continuity result = Continuity::inOrder;
    const std::uint8_t expected = static_cast<std::uint8_t>((state.last + 1) & 0x0F);
    if (state.seen && packet.continuity != expected && !packet.discontinuity) {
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
