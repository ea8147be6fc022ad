// What a transport-stream reader counts, for an `info` report: packets,
// errors of each kind, PES per PID, and the first and last PCR and PTS.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace ttx::ts {

struct PidStats {
    uint64_t packets = 0;     // including those with transport errors
    uint64_t pesCount = 0;    // PES delivered
    uint64_t pesDropped = 0;  // PES lost to continuity errors, short or cut

    bool operator==(const PidStats&) const = default;
};

struct TsStats {
    uint64_t packets = 0;          // 188-byte packets found
    uint64_t invalidPackets = 0;   // reserved adaptation_field_control, adaptation field too long
    uint64_t transportErrors = 0;  // transport_error_indicator set; the packet is dropped
    uint64_t continuityErrors = 0;
    uint64_t crcErrors = 0;     // PSI sections that failed their CRC-32
    uint64_t syncLosses = 0;    // times the packet lock was lost
    uint64_t skippedBytes = 0;  // bytes outside packets: garbage, a cut final packet
    std::map<uint16_t, PidStats> pids;
    std::optional<uint16_t> pcrPid;    // the first PID seen with a PCR; only its PCR is kept
    std::optional<uint64_t> firstPcr;  // 27 MHz
    std::optional<uint64_t> lastPcr;
    std::optional<uint64_t> firstPts;  // 90 kHz, of the PES delivered
    std::optional<uint64_t> lastPts;

    bool operator==(const TsStats&) const = default;
};

// Ticks from the first to the last PCR (27 MHz) or PTS (90 kHz), going
// forward across the 33-bit wrap of the base; nothing without two values.
// A recording whose clock steps back gives the distance modulo the wrap.
std::optional<uint64_t> PcrSpan(const TsStats& stats);
std::optional<uint64_t> PtsSpan(const TsStats& stats);

}  // namespace ttx::ts
