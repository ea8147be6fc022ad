// Stream time from a PID's PTS (ISO/IEC 13818-1: 33 bits at 90 kHz, wrapping
// about every 26.5 hours). The one rule of when the PTS starts a new
// timeline, for `info`'s duration, the subtitles' times and the server's
// pace alike.
#pragma once

#include <cstdint>
#include <optional>

namespace ttx::ts {

inline constexpr std::uint64_t ptsPerSecond = 90000;
inline constexpr std::uint64_t ptsWrap = std::uint64_t{1} << 33;

// A forward step above this is a jump, not a pause: the PES of a stream come
// several times a second, and a stretch without them lasts seconds.
inline constexpr std::uint64_t longestPtsStep = 60 * ptsPerSecond;

// The PCR comes at least every 100 ms (ISO/IEC 13818-1 2.7.2): a step of its
// base above this is a corrupt value or a new clock.
inline constexpr std::uint64_t longestPcrStep = ptsPerSecond;

// What one PTS did to a timeline.
struct PtsAdvance {
    bool jumped = false;    // it started a new timeline
    std::int64_t step = 0;  // from the PTS before, across the wrap; negative when it went back
};

// One PID's PTS as stream time: a PTS that steps back, or forward by more
// than longestStep (longestPtsStep unless told), starts a new timeline one step after the old one
// stopped (as far as the step before the jump), so that a cut, spliced or
// looped recording still gives the time it plays for.
struct PtsTimeline {
    std::optional<std::uint64_t> lastPts;  // 90 kHz
    std::uint64_t ticks = 0;               // of stream time, from the first PTS
    std::uint64_t lastStepTicks = 0;       // between the last two PTS of one timeline
    std::uint64_t jumps = 0;               // new timelines started

    // The first PTS starts the timeline at 0 and steps by 0.
    PtsAdvance Add(std::uint64_t pts, std::uint64_t longestStep = longestPtsStep);
    bool operator==(const PtsTimeline&) const = default;
};

}  // namespace ttx::ts
