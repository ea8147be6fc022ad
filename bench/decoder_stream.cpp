// The decoder benchmarks' stream, made with the project's encoder.
#include "bench/decoder_stream.h"

#include <algorithm>
#include <span>
#include <string>

#include "tools/encoder/data_unit.h"
#include "tools/encoder/pes_packet.h"
#include "tools/encoder/teletext_packet.h"

namespace ttx::bench {
namespace {

// Builds the whole stream as one flat list of data units, then cuts that list into PES packets. A
// unit's index in the list is also its slot, so the TV line it is given matches its place in the
// packet it later lands in. Both steps must therefore use the same packet size.
constexpr std::size_t unitsPerPes = 31;

// Lines 7 to 22 of the first field, then of the second, as 31 units fill
// the lines of one frame.
encoder::DataUnit Unit(const encoder::TeletextPacket& packet, std::size_t slot) {
    const std::size_t line = slot % unitsPerPes;
    return encoder::EncodeDataUnit(
        packet, {.fieldParity = line < 16, .lineOffset = static_cast<std::uint8_t>(7 + line % 16)});
}

DecoderStream MakeStream() {
    std::vector<encoder::DataUnit> units;
    for (int page = 0; page < 100; ++page) {
        for (int magazine = 1; magazine <= 8; ++magazine) {
            encoder::PageHeader header{.magazine = magazine,
                                       .pageTens = static_cast<std::uint8_t>(page / 10),
                                       .pageUnits = static_cast<std::uint8_t>(page % 10),
                                       .subcode = static_cast<std::uint16_t>(page % 4)};
            header.display = "TELETEXT 100 Tue 22 Dec 18:00:00";
            units.push_back(Unit(encoder::HeaderPacket(header), units.size()));
            for (int row = 1; row <= 23; ++row) {
                units.push_back(Unit(encoder::DisplayRowPacket(magazine, row,
                                                               "\x03Row " + std::to_string(row) +
                                                                   " of a text page\x12\x7F"),
                                     units.size()));
            }
            const std::uint8_t nibbles[40] = {1, 2, 3, 4, 5};
            units.push_back(Unit(encoder::CodedPacket(magazine, 26, nibbles), units.size()));
            // Stuffing gets no line of its own but still takes a slot, which keeps the units after
            // it in step with their packets.
            units.push_back(encoder::StuffingUnit());
        }
    }
    DecoderStream stream;
    // 800 pages of 26 units make 20800 units, hence 671 packets, the last holding only 30.
    for (std::size_t first = 0; first < units.size(); first += unitsPerPes) {
        const std::size_t count = std::min(unitsPerPes, units.size() - first);
        // The stamps rise with the unit index: 90000, 90031, 90062.
        stream.records.push_back(
            encoder::EncodePes({.pts = 90000 + first}, std::span(units).subspan(first, count)));
        stream.units += static_cast<std::int64_t>(count);
        stream.bytes += static_cast<std::int64_t>(stream.records.back().size());
    }
    return stream;
}

}  // namespace

const DecoderStream& TheDecoderStream() {
    // Built on the first call, so call once before timing starts.
    static const DecoderStream stream = MakeStream();
    return stream;
}

}  // namespace ttx::bench
