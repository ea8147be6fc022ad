// A synthetic DVB teletext service written as an MPEG transport stream: PAT,
// PMT with a teletext descriptor (EN 300 468), PCR, and teletext PES with PTS
// (EN 300 472) carrying a page carousel in magazine 1 and subtitles on page
// 888, each closed by a time-filling header 8FF at once. The same options
// always give the same bytes.
#pragma once

#include <cstdint>
#include <ostream>

namespace ttx::encoder {

inline constexpr std::uint16_t demoTransportStreamId = 1;
inline constexpr std::uint16_t demoProgramNumber = 1;
inline constexpr std::uint16_t demoPmtPid = 0x0100;
inline constexpr std::uint16_t demoTeletextPid = 0x0200;       // also carries the PCR
inline constexpr std::uint64_t demoFirstPcrBase = 90000 * 10;  // 90 kHz, 10 s in

struct DemoOptions {
    unsigned seconds = 10;  // taken as 1 to 60
};

// Writes the recording to `out`; check `out` for write errors afterwards.
void WriteDemoRecording(std::ostream& out, const DemoOptions& options = {});

}  // namespace ttx::encoder
