// Program association and program map sections (ISO/IEC 13818-1 2.4.4.3 and
// 2.4.4.8), closed by their CRC-32.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ttx::encoder {

struct PatProgram {
    std::uint16_t programNumber = 0;  // 0 names the network PID
    std::uint16_t pmtPid = 0;
};

struct PmtStream {
    std::uint8_t streamType = 0x06;  // PES private data, as DVB teletext is sent
    std::uint16_t pid = 0;
    std::vector<std::uint8_t> descriptors = {};  // whole descriptors, tag and length included
};

struct PmtFields {
    std::uint16_t programNumber = 1;
    std::uint16_t pcrPid = 0x1FFF;  // 0x1FFF: no PCR
    std::uint8_t version = 0;
    std::vector<PmtStream> streams = {};
};

// A PAT section (table_id 0x00) listing `programs`.
std::vector<std::uint8_t> PatSection(std::uint16_t transportStreamId,
                                     std::span<const PatProgram> programs,
                                     std::uint8_t version = 0);

// A PMT section (table_id 0x02) with no program-level descriptors.
std::vector<std::uint8_t> PmtSection(const PmtFields& fields);

// Flips bits of the section's CRC so that the section fails its check.
void BreakCrc(std::vector<std::uint8_t>& section);

}  // namespace ttx::encoder
