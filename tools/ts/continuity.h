// Continuity counters per PID (ISO/IEC 13818-1 2.4.3.3): each packet with
// payload steps the counter by one; a packet may be sent twice; any other
// step means packets were lost.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/ts/ts_packet.h"

namespace ttx::ts {

enum class Continuity {
    inOrder,    // the expected counter, the first packet of a PID, or no payload
    duplicate,  // the previous packet again: its payload is to be ignored
    loss,       // packets are missing before this one
};

class ContinuityCheck {
  public:
    ContinuityCheck();

    Continuity Check(const TsPacket& packet);

  private:
    struct PidState {
        bool seen = false;
        bool duplicated = false;
        std::uint8_t last = 0;
    };
    std::vector<PidState> pids;
};

}  // namespace ttx::ts
