// What a transport-stream reader counts, for an `info` report: packets,
// errors of each kind, PES per PID, the first and last PCR and PTS, and
// the PCR as a timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "tools/ts/pts_timeline.h"

namespace ttx::ts {

struct PidStats {
    std::uint64_t packets = 0;     // including those with transport errors
    std::uint64_t pesCount = 0;    // PES delivered
    std::uint64_t pesDropped = 0;  // PES lost to continuity errors, short or cut
    PtsTimeline pts;               // of the PES delivered

    bool operator==(const PidStats&) const = default;
};

struct TsStats {
    std::uint64_t packets = 0;  // 188-byte packets found
    std::uint64_t invalidPackets =
        0;  // reserved adaptation_field_control, adaptation field too long
    std::uint64_t transportErrors = 0;  // transport_error_indicator set; the packet is dropped
    std::uint64_t continuityErrors = 0;
    std::uint64_t crcErrors = 0;     // PSI sections that failed their CRC-32
    std::uint64_t syncLosses = 0;    // times the packet lock was lost
    std::uint64_t skippedBytes = 0;  // bytes outside packets: garbage, a cut final packet
    std::uint64_t framingBytes = 0;  // timestamps or parity of 192- or 204-byte packets
    std::size_t packetStride = 0;    // 188, 192 or 204; 0 while not known
    std::map<std::uint16_t, PidStats> pids;
    std::optional<std::uint16_t> pcrPid;    // the first PID seen with a PCR; only its PCR is kept
    std::optional<std::uint64_t> firstPcr;  // 27 MHz
    std::optional<std::uint64_t> lastPcr;
    // The PCR PID's clock as stream time: its 90 kHz base, by the PTS
    // timeline's rule with longestPcrStep, so that a corrupt or spliced PCR
    // adds no time.
    PtsTimeline pcrTimeline;
    std::uint64_t pcrCount = 0;             // PCR of the PCR PID
    std::optional<std::uint64_t> firstPts;  // 90 kHz, of the PES delivered
    std::optional<std::uint64_t> lastPts;

    bool operator==(const TsStats&) const = default;
};

// Ticks from the first to the last PCR (27 MHz) or PTS (90 kHz), going
// forward across the 33-bit wrap of the base; nothing without two values.
// A recording whose clock steps back gives the distance modulo the wrap.
std::optional<std::uint64_t> PcrSpan(const TsStats& stats);
std::optional<std::uint64_t> PtsSpan(const TsStats& stats);

}  // namespace ttx::ts
