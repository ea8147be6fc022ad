// The one reading of a DVB teletext PES packet (ISO/IEC 13818-1, EN 300
// 472): which packets are taken, their PTS, and the walk over their EBU data
// units, each unit's packet address corrected and decoded (ETS 300 706 7.1.2)
// and its 40 bytes handed to a sink by what the packet number makes of them.
// The decoder files rows with it, and the tool foresees completions and
// reads page headers with it, so that all read the stream alike.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "teletext/hamming_tables.h"
#include "teletext/page_record.h"
#include "teletext/pes_layout.h"

namespace ttx {

// Rows 26 to 29 carry Hamming 8/4 values; the rows before them characters.
inline constexpr int firstExtensionRow = 26;

// A packet's address: magazine index 0 to 7 (magazine 8 is sent as 0) and
// packet number 0 to 31, both from the two Hamming 8/4 address bytes.
struct PacketAddress {
    unsigned magazine;
    unsigned packetNumber;
};

// A byte the Hamming code cannot correct decodes to 0x0F, and the unit is
// filed by what it decodes to: the decoder rejects no address.
[[gnu::always_inline]] inline PacketAddress AddressOf(const std::uint8_t* unit) {
    const unsigned a = HammingOfCarried(unit[pes::addressOffset]);
    const unsigned b = HammingOfCarried(unit[pes::addressOffset + 1]);
    return {a & 0x07, (a >> 3) | (b << 1)};
}

// What a walk hands its sink, in the order of the units; bytes are the 40
// data bytes of the packet as DVB carries them. Each hook does nothing: a
// sink derives from this and hides the hooks it takes, which the walk calls
// inlined. Packets 30 and 31 belong to no page and reach no hook.
struct UnitSink {
    // False for a sink of page headers alone: the walk then turns a row away
    // by the upper four bits of its packet number, which the second address
    // byte holds alone, before it looks at the unit's id.
    static constexpr bool takesRows = true;

    // The packet's PTS, before its units, when the walk was asked to read
    // it and the packet carries one.
    void PacketPts(std::int64_t) {}
    // Packet 0, the page header.
    void Header(PacketAddress, const std::uint8_t*) {}
    // Packets 1 to 25, rows of characters.
    void CharacterRow(PacketAddress, const std::uint8_t*) {}
    // Packets 26 to 29, rows of Hamming 8/4 values.
    void ExtensionRow(PacketAddress, const std::uint8_t*) {}
};

// The base of a sink that takes page headers alone.
struct HeaderSink : UnitSink {
    static constexpr bool takesRows = false;
};

// Walks the whole data units in `bytes` bytes from `unit`, skipping those
// that are not EBU teletext; a part of a unit at the end is not read.
// Inlined into each caller, whose processor target a sink's row code may
// need.
template <class Sink>
[[gnu::always_inline]] inline void WalkUnits(const std::uint8_t* unit, std::int32_t bytes,
                                             Sink& sink) {
    if (bytes < pes::dataUnitSize) return;
    // Stepped by pointer up to the last whole unit, so that one register
    // keeps the walk's place and a unit turned away costs a lookup and a test.
    const std::uint8_t* const last = unit + (bytes - pes::dataUnitSize);
    for (; unit <= last; unit += pes::dataUnitSize) {
        if constexpr (!Sink::takesRows) {
            if (HammingOfCarried(unit[pes::addressOffset + 1]) != 0) continue;
        }
        if (!pes::IsTeletextUnit(unit)) continue;
        const PacketAddress address = AddressOf(unit);
        const std::uint8_t* data = unit + pes::dataOffset;
        // Rows 1 to 25, most of the units, take one test (0 wraps around).
        if (address.packetNumber - 1 < firstExtensionRow - 1u) {
            sink.CharacterRow(address, data);
        } else if (address.packetNumber == 0) {
            sink.Header(address, data);
        } else if (address.packetNumber < pageRows) {
            sink.ExtensionRow(address, data);
        }
    }
}

// The 33-bit PTS of a PES packet, or -1 when it carries none. Reads byte 7
// and, when a PTS is flagged, bytes 9 to 13.
constexpr std::int64_t ReadPts(const std::uint8_t* packet) {
    if ((packet[pes::ptsFlagsOffset] & pes::ptsFlag) == 0) return -1;
    return pes::PtsFromBytes(packet + pes::ptsOffset);
}

// What a walk takes of one PES packet.
struct PesUnits {
    std::int64_t pts = -1;                // when asked for: the PTS, -1 when none is flagged
    const std::uint8_t* first = nullptr;  // the first data unit
    std::int32_t bytes = 0;               // from there to the end; 0 when no unit is whole
};

// Reads a PES packet of `length` bytes, and nothing past its end. None when
// nothing of it is taken: too short for its header fields, a stream other
// than private_stream_1, or, with readsPts, a flagged PTS past the end.
[[gnu::always_inline]] inline std::optional<PesUnits> ReadPesUnits(const std::uint8_t* data,
                                                                   std::int32_t length,
                                                                   bool readsPts) {
    if (length <= pes::headerLengthOffset) return std::nullopt;
    if (data[pes::streamIdOffset] != pes::privateStream1) return std::nullopt;
    PesUnits read;
    if (readsPts) {
        const bool ptsFlagged = (data[pes::ptsFlagsOffset] & pes::ptsFlag) != 0;
        if (ptsFlagged && length < pes::ptsOffset + pes::ptsSize) return std::nullopt;
        read.pts = ReadPts(data);
    }
    const std::int32_t unitsOffset = pes::DataUnitsOffset(data[pes::headerLengthOffset]);
    // The bytes after the data_identifier; the PES_packet_length is not used.
    const std::int32_t remaining = length - unitsOffset;
    if (remaining >= pes::dataUnitSize) {
        read.first = data + unitsOffset;
        read.bytes = remaining;
    }
    return read;
}

// Reads a PES packet as ReadPesUnits does and walks its units; readsPts: the
// sink's PacketPts is told the packet's PTS first.
template <class Sink>
void WalkPes(std::span<const std::uint8_t> pes, bool readsPts, Sink& sink) {
    // A PES longer than the largest length is read as far as that length.
    constexpr std::size_t longest = std::numeric_limits<std::int32_t>::max();
    const auto length = static_cast<std::int32_t>(pes.size() < longest ? pes.size() : longest);
    const std::optional<PesUnits> read = ReadPesUnits(pes.data(), length, readsPts);
    if (!read) return;
    if (read->pts >= 0) sink.PacketPts(read->pts);
    WalkUnits(read->first, read->bytes, sink);
}

}  // namespace ttx
