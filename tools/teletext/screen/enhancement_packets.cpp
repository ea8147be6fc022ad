// Hamming 24/18 triplets (ETS 300 706, 8.3), the X/26 placements of a
// Level 1.5 decoder (12.3.1, tables 27 and 28), and the default character
// set designation of X/28/0 format 1 and M/29/0 and M/29/4 (9.4.2, 9.5.1).
#include "tools/teletext/screen/enhancement_packets.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "teletext/hamming_tables.h"

namespace ttx::tool {
namespace {

constexpr int tripletsPerPacket = 13;
constexpr int designationCodes = 16;
constexpr std::uint8_t firstRowAddress = 40;
constexpr int lastRow = 24;
constexpr std::uint8_t columns = 40;

// Row address triplets (table 27).
constexpr std::uint8_t fullRowColour = 0x01;
constexpr std::uint8_t setActivePosition = 0x04;
constexpr std::uint8_t addressRowZero = 0x07;
constexpr std::uint8_t firstObjectDefinition = 0x15;
constexpr std::uint8_t lastObjectDefinition = 0x17;
constexpr std::uint8_t terminationMarker = 0x1F;
// Column address triplets (table 28).
constexpr std::uint8_t g2Character = 0x0F;
constexpr std::uint8_t g0Character = 0x10;

unsigned Bit(std::uint32_t word, unsigned position) { return word >> position & 1U; }

// The 18 data bits D1 to D18 of a corrected codeword, D1 in bit 0: b3, b5
// to b7, b9 to b15 and b17 to b23 (bit i of the word holds b(i+1)).
std::uint32_t DataBits(std::uint32_t word) {
    return (word >> 2 & 1U) | (word >> 4 & 7U) << 1 | (word >> 8 & 0x7FU) << 4 |
           (word >> 16 & 0x7FU) << 11;
}

// A Hamming 8/4 byte as carried: its value, none when it has two errors.
std::optional<std::uint8_t> CarriedNibble(std::uint8_t byte) {
    const std::uint8_t value = HammingOfCarried(byte);
    const unsigned distance = static_cast<unsigned>(detail::BitsSet(
        static_cast<unsigned>(bitReverseTable[byte] ^ detail::HammingEncode(value))));
    if (distance > 1) return std::nullopt;
    return value;
}

int RowOfAddress(std::uint8_t address) {
    // Row address 40 stands for row 24, 41 to 63 for rows 1 to 23.
    return address == firstRowAddress ? lastRow : address - firstRowAddress;
}

struct ActivePosition {
    int row = 0;
    int column = 0;
};

// Moves the active position for a row address triplet; false when the
// triplet ends the page's enhancements.
bool ApplyRowTriplet(const Triplet& triplet, ActivePosition& position) {
    const int row = RowOfAddress(triplet.address);
    switch (triplet.mode) {
        case setActivePosition:
            // A column of 40 or more is reserved: the triplet sets nothing.
            if (triplet.data < columns) position = {row, triplet.data};
            return true;
        case fullRowColour:
            position = {row, 0};
            return true;
        case addressRowZero:
            if (triplet.address == 0x3F) position = {0, 0};
            return true;
        case terminationMarker:
            return false;
        default:
            // An object definition starts after the page's own enhancements.
            return triplet.mode < firstObjectDefinition || triplet.mode > lastObjectDefinition;
    }
}

// What a column address triplet places at the active position, if anything.
std::optional<MarkedCharacter> ColumnCharacter(const Triplet& triplet,
                                               CharacterDesignation designation) {
    if (triplet.data < 0x20) return std::nullopt;
    if (triplet.mode == g2Character) return MarkedCharacter{G2Character(designation, triplet.data)};
    if (triplet.mode < g0Character) return std::nullopt;
    // The letter comes from the Latin G0 set without its national option:
    // the positions a subset replaces hold no letters in the basic set, and
    // a transmitter that sends a mark sends the plain letter under it.
    return WithDiacritic(char32_t{triplet.data}, triplet.mode - g0Character);
}

void Place(std::vector<PlacedCharacter>& placed, const ActivePosition& position,
           MarkedCharacter shown) {
    const auto row = static_cast<std::uint8_t>(position.row);
    const auto column = static_cast<std::uint8_t>(position.column);
    std::erase_if(placed,
                  [&](const PlacedCharacter& p) { return p.row == row && p.column == column; });
    placed.push_back({row, column, shown});
}

}  // namespace

std::optional<Triplet> DecodeTriplet(const std::uint8_t* bytes) {
    std::uint32_t word = static_cast<std::uint32_t>(bitReverseTable[bytes[0]]) |
                         static_cast<std::uint32_t>(bitReverseTable[bytes[1]]) << 8 |
                         static_cast<std::uint32_t>(bitReverseTable[bytes[2]]) << 16;
    // P1 to P5 give odd parity over the bits b1 to b23 whose position has
    // bit k set, P6 over all 24: the failed checks of P1 to P5 spell the
    // position of a single error, which also fails P6; two errors leave P6
    // satisfied with a non-zero syndrome.
    unsigned syndrome = 0;
    for (unsigned k = 0; k < 5; ++k) {
        unsigned ones = 0;
        for (unsigned position = 1; position <= 23; ++position) {
            if (position >> k & 1U) ones += Bit(word, position - 1);
        }
        if (ones % 2 == 0) syndrome |= 1U << k;
    }
    const bool overallOdd = detail::BitsSet(word) % 2 == 1;
    if (syndrome != 0) {
        if (overallOdd || syndrome > 23) return std::nullopt;
        word ^= 1U << (syndrome - 1);
    }
    const std::uint32_t value = DataBits(word);
    return Triplet{static_cast<std::uint8_t>(value & 0x3F),
                   static_cast<std::uint8_t>(value >> 6 & 0x1F),
                   static_cast<std::uint8_t>(value >> 11 & 0x7F)};
}

std::vector<PlacedCharacter> PlacedCharacters(std::span<const PacketBytes> packets,
                                              CharacterDesignation designation) {
    // The triplets run in the order of the packets' designation codes; a
    // later copy of a packet replaces an earlier one, as in a page store.
    std::array<const PacketBytes*, designationCodes> byCode{};
    for (const PacketBytes& packet : packets) {
        if (const auto code = CarriedNibble(packet[0])) byCode[*code] = &packet;
    }
    std::vector<PlacedCharacter> placed;
    ActivePosition position;
    for (const PacketBytes* packet : byCode) {
        if (packet == nullptr) continue;
        for (int i = 0; i < tripletsPerPacket; ++i) {
            const auto triplet = DecodeTriplet(packet->data() + 1 + 3 * i);
            if (!triplet) continue;
            if (triplet->address >= firstRowAddress) {
                if (!ApplyRowTriplet(*triplet, position)) return placed;
                continue;
            }
            position.column = triplet->address;
            if (const auto shown = ColumnCharacter(*triplet, designation)) {
                Place(placed, position, *shown);
            }
        }
    }
    return placed;
}

std::optional<CharacterDesignation> TransmittedDesignation(int packetNumber,
                                                           const PacketBytes& packet) {
    const auto code = CarriedNibble(packet[0]);
    if (!code) return std::nullopt;
    const bool carries =
        packetNumber == 28 ? *code == 0 : packetNumber == 29 && (*code == 0 || *code == 4);
    if (!carries) return std::nullopt;
    const auto triplet = DecodeTriplet(packet.data() + 1);
    if (!triplet) return std::nullopt;
    // Bits 1 to 4 of the first triplet: the page function, 0 for a basic
    // Level 1 page, the only one that format 1 describes.
    if (packetNumber == 28 && (triplet->address & 0x0F) != 0) return std::nullopt;
    // Bits 8 to 14: the designation, in mode bits 2 to 5 and data bits 1 to 3.
    return static_cast<CharacterDesignation>((triplet->mode >> 1) | (triplet->data & 7U) << 4);
}

}  // namespace ttx::tool
