// The two byte tables of the packet decoder, derived at compile time from
// their definitions: bit reversal (DVB carries teletext bytes with their bits
// in the reverse of ETS 300 706 order, EN 300 472) and Hamming 8/4 decoding
// with single-bit correction (ETS 300 706, 8.2).
#pragma once

#include <array>
#include <cstdint>

namespace ttx {

using ByteTable = std::array<std::uint8_t, 256>;

namespace detail {

constexpr std::uint8_t Reverse(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (byte & (1u << bit)) reversed = static_cast<std::uint8_t>(reversed | (0x80u >> bit));
    }
    return reversed;
}

// The codeword of a 4-bit value in ETS 300 706 bit order: bit 0 holds b1.
// Data bits D1-D4 sit at b2, b4, b6, b8; protection bits P1-P3 at b1, b3, b5
// give odd parity over (b1 b2 b6 b8), (b2 b3 b4 b8) and (b2 b4 b5 b6), and P4
// at b7 gives odd parity over the whole byte.
constexpr std::uint8_t HammingEncode(std::uint8_t value) {
    const unsigned d1 = value & 1u, d2 = (value >> 1) & 1u, d3 = (value >> 2) & 1u,
                   d4 = (value >> 3) & 1u;
    const unsigned p1 = 1u ^ d1 ^ d3 ^ d4;
    const unsigned p2 = 1u ^ d1 ^ d2 ^ d4;
    const unsigned p3 = 1u ^ d1 ^ d2 ^ d3;
    const unsigned p4 = 1u ^ p1 ^ d1 ^ p2 ^ d2 ^ p3 ^ d3 ^ d4;
    return static_cast<std::uint8_t>(p1 | d1 << 1 | p2 << 2 | d2 << 3 | p3 << 4 | d3 << 5 |
                                     p4 << 6 | d4 << 7);
}

constexpr int BitsSet(unsigned value) {
    int count = 0;
    for (; value != 0; value &= value - 1) ++count;
    return count;
}

// A codeword or a byte one bit away from it gives the codeword's value; a
// byte with two or more bit errors gives 0x0F.
constexpr ByteTable MakeHammingDecodeTable() {
    ByteTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        table[byte] = 0x0F;
        for (std::uint8_t value = 0; value < 16; ++value) {
            if (BitsSet(byte ^ HammingEncode(value)) <= 1) table[byte] = value;
        }
    }
    return table;
}

constexpr ByteTable MakeBitReverseTable() {
    ByteTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        table[byte] = Reverse(static_cast<std::uint8_t>(byte));
    }
    return table;
}

// Decoding a byte as it is carried: reversal, then decoding, in one table.
constexpr ByteTable MakeCarriedHammingTable(const ByteTable& reverse, const ByteTable& decode) {
    ByteTable table{};
    for (unsigned byte = 0; byte < 256; ++byte) table[byte] = decode[reverse[byte]];
    return table;
}

}  // namespace detail

// Entry i is i with its eight bits in reverse order.
inline constexpr ByteTable bitReverseTable = detail::MakeBitReverseTable();

// Indexed by a byte in ETS 300 706 bit order (after bitReverseTable).
inline constexpr ByteTable hammingDecodeTable = detail::MakeHammingDecodeTable();

// Indexed by a byte as DVB carries it: hammingDecodeTable[bitReverseTable[byte]]
// in one lookup, for the address, header and extension bytes of every packet.
inline constexpr ByteTable carriedHammingTable =
    detail::MakeCarriedHammingTable(bitReverseTable, hammingDecodeTable);

constexpr std::uint8_t HammingOfCarried(std::uint8_t byte) { return carriedHammingTable[byte]; }

static_assert(detail::HammingEncode(0) == 0x15 && detail::HammingEncode(1) == 0x02);
static_assert(bitReverseTable[0x15] == 0xA8 && bitReverseTable[0x02] == 0x40);
static_assert(HammingOfCarried(0xA8) == 0 && HammingOfCarried(0x40) == 1);

}  // namespace ttx
