// The fixed part of a PES packet header (ISO/IEC 13818-1 2.4.3.6): stream_id,
// PES_packet_length, PTS, and where the payload starts; and the test by
// which EN 300 472 teletext is recognised without PSI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "teletext/pes_layout.h"

namespace ttx::ts {

inline constexpr std::uint8_t privateStream1 = ::ttx::pes::privateStream1;

struct PesHeader {
    std::uint8_t streamId = 0;
    std::uint16_t packetLength = 0;         // PES_packet_length; 0: unbounded
    std::optional<std::uint64_t> pts = {};  // 33 bits, 90 kHz
    std::size_t payloadOffset = 0;          // first byte after the header; may be past the end
};

namespace detail {

inline constexpr std::size_t fixedSize = 6;      // prefix, stream_id, PES_packet_length
inline constexpr std::size_t optionalStart = 9;  // after the two flag bytes and the header length

// Streams whose packets have no optional header (table 2-21).
inline bool HasOptionalHeader(std::uint8_t streamId) {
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

}  // namespace detail

// Reads the header of `pes`; nothing when it is shorter than the fixed part
// or does not start with the prefix 00 00 01. Inline: it runs on every PES
// delivered, whose PTS is all the reader wants of it.
inline std::optional<PesHeader> ParsePesHeader(std::span<const std::uint8_t> pes) {
    using detail::fixedSize;
    using detail::optionalStart;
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
    if (!detail::HasOptionalHeader(header.streamId)) {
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

// Whether `pes` (or the start of it) is private_stream_1 whose first payload
// byte is an EBU data_identifier, 0x10 to 0x1F (EN 300 472 4.3).
bool LooksLikeTeletext(std::span<const std::uint8_t> pes);

}  // namespace ttx::ts
