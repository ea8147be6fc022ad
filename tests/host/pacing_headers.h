// Pacing headers. The host's data thread follows each stretch of packets with
// a page header of magazine 7, which no broadcast of the tests uses. Each
// such header completes the pacing page that the one before it opened, so
// the notification of that page tells the host that the module has decoded
// everything delivered before it. The host delivers at most one stretch
// ahead of the module, so that the module's 100000-byte ring never overflows
// and no packet is lost, however slowly the worker runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tests/host/broadcast_streams.h"

namespace ttx::test {

inline constexpr std::size_t pacingStretchBytes = 32768;

// Pacing pages 700 to 799 with subpages 0 to 79 give this many indices.
inline constexpr std::uint32_t pacingIndexCycle = 8000;

// A PES without PTS (so the subtitles' time stamps stay as they are) holding
// the header of pacing page index % pacingIndexCycle.
Pes PacingPes(std::uint32_t index);

// The pacing index that a notification code (page × 100 + subpage) names,
// or nothing for a page of the broadcast.
std::optional<std::uint32_t> PacingIndexOf(std::uint32_t code);

}  // namespace ttx::test
