// Long-form PSI sections of ISO/IEC 13818-1 2.4.4: header with
// section_length, version and section numbers, the table body, CRC-32.
#include "tools/encoder/psi_sections.h"

#include <cstddef>

#include "tools/encoder/crc32.h"

namespace ttx::encoder {

namespace {

// Builds PAT and PMT sections as byte vectors. Open writes the table header with a length of zero,
// the section function appends its entries, and Close must come last, as it fills in the length
// and appends the CRC. Multi-byte fields go out high byte first.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Reserved bits are sent as ones (ISO/IEC 13818-1 2.4.4).
void PutPid(std::vector<std::uint8_t>& out, std::uint16_t pid) {
    // PID 0x0100 is sent as E1 00: three reserved ones above the 13 PID bits.
    Put16(out, 0xE000U | (pid & 0x1FFFU));
}

void PutLength12(std::vector<std::uint8_t>& out, std::size_t length) {
    Put16(out, 0xF000U | (static_cast<unsigned>(length) & 0x0FFFU));
}

// Table header up to last_section_number; the length is set by Close.
std::vector<std::uint8_t> Open(std::uint8_t tableId, std::uint16_t tableIdExtension,
                               std::uint8_t version) {
    std::vector<std::uint8_t> out = {tableId, 0xB0, 0x00};
    Put16(out, tableIdExtension);
    // Version 1 gives 0xC3; only the low five bits count, so version 32 is sent as 0.
    out.push_back(static_cast<std::uint8_t>(0xC1U | (version & 0x1FU) << 1));  // current_next set
    out.push_back(0x00);                                                       // section_number
    out.push_back(0x00);  // last_section_number
    return out;
}

// section_length counts the bytes after it, the CRC included.
void Close(std::vector<std::uint8_t>& section) {
    // The first three bytes are not counted, while the four CRC bytes still to come are. A PAT
    // with one program is 12 bytes long here, which gives 13.
    const std::size_t length = section.size() - 3 + 4;
    section[1] = static_cast<std::uint8_t>(0xB0U | (length >> 8 & 0x0FU));
    section[2] = static_cast<std::uint8_t>(length & 0xFF);
    // The CRC covers the length bytes, so they must be final before this call.
    const std::uint32_t crc = Crc32Mpeg2(section);
    Put16(section, crc >> 16);
    Put16(section, crc & 0xFFFF);
}

}  // namespace

std::vector<std::uint8_t> PatSection(std::uint16_t transportStreamId,
                                     std::span<const PatProgram> programs, std::uint8_t version) {
    std::vector<std::uint8_t> section = Open(0x00, transportStreamId, version);
    for (const PatProgram& program : programs) {
        Put16(section, program.programNumber);
        PutPid(section, program.pmtPid);
    }
    Close(section);
    return section;
}

std::vector<std::uint8_t> PmtSection(const PmtFields& fields) {
    std::vector<std::uint8_t> section = Open(0x02, fields.programNumber, fields.version);
    PutPid(section, fields.pcrPid);
    PutLength12(section, 0);  // program_info_length
    for (const PmtStream& stream : fields.streams) {
        section.push_back(stream.streamType);
        PutPid(section, stream.pid);
        // The length goes ahead of the descriptors so that a reader can find the next stream
        // entry.
        PutLength12(section, stream.descriptors.size());
        section.insert(section.end(), stream.descriptors.begin(), stream.descriptors.end());
    }
    Close(section);
    return section;
}

void BreakCrc(std::vector<std::uint8_t>& section) {
    if (!section.empty()) {
        // XOR with a nonzero value is sure to change the last CRC byte; a second call restores it.
        section.back() ^= 0x5A;
    }
}

}  // namespace ttx::encoder
