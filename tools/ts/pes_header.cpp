// PES header fields of ISO/IEC 13818-1 2.4.3.6-7.
#include "tools/ts/pes_header.h"

#include "teletext/pes_layout.h"

namespace ttx::ts {

namespace {

constexpr std::size_t fixedSize = 6;      // prefix, stream_id, PES_packet_length
constexpr std::size_t optionalStart = 9;  // after the two flag bytes and the header length

// Streams whose packets have no optional header (table 2-21).
bool HasOptionalHeader(std::uint8_t streamId) {
    switch (streamId) {
        case 0xBC:  // program_stream_map
        case 0xBE:  // padding_stream
        case 0xBF:  // private_stream_2
        case 0xF0:  // ECM
        case 0xF1:  // EMM
        case 0xF2:  // DSMCC_stream
        case 0xF8:  // ITU-T H.222.1 type E
        case 0xFF:  // program_stream_directory
            return false;
        default:
            return true;
    }
}

}  // namespace

std::optional<PesHeader> ParsePesHeader(std::span<const std::uint8_t> pes) {
    // Every field is written straight into the result, which every return
    // gives: a header built apart would be copied into it with wide loads
    // right after its narrow stores, which stalls the processor.
    std::optional<PesHeader> parsed;
    if (pes.size() < fixedSize || pes[0] != 0x00 || pes[1] != 0x00 || pes[2] != 0x01) {
        return parsed;
    }
    PesHeader& header = parsed.emplace();
    header.streamId = pes[3];
    header.packetLength = static_cast<std::uint16_t>(pes[4] << 8 | pes[5]);
    header.payloadOffset = fixedSize;
    if (!HasOptionalHeader(header.streamId)) {
        return parsed;
    }
    if (pes.size() < optionalStart) {
        parsed.reset();
        return parsed;
    }
    header.payloadOffset = optionalStart + pes[8];
    const bool ptsFlag = (pes[7] & 0x80) != 0;
    if (ptsFlag && pes[8] >= 5 && pes.size() >= optionalStart + 5) {
        header.pts =
            static_cast<std::uint64_t>(::ttx::pes::PtsFromBytes(pes.data() + optionalStart));
    }
    return parsed;
}

bool LooksLikeTeletext(std::span<const std::uint8_t> pes) {
    const std::optional<PesHeader> header = ParsePesHeader(pes);
    if (!header || header->streamId != privateStream1 || header->payloadOffset >= pes.size()) {
        return false;
    }
    const std::uint8_t dataIdentifier = pes[header->payloadOffset];
    return dataIdentifier >= 0x10 && dataIdentifier <= 0x1F;
}

}  // namespace ttx::ts
