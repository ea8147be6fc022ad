// Tables of sixteen bytes for decoding a byte from lookups of its two
// nibbles, as the byte shuffles of the vector row forms do: its bit reversal,
// and its Hamming 8/4 value with single-bit correction (ETS 300 706, 8.2).
// They are derived from the decoder's byte tables, and the derivation is
// proved against them for every byte at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "teletext/hamming_tables.h"

namespace ttx::nibbles {

using NibbleTable = std::array<std::uint8_t, 16>;

// Each byte's low nibble, as the index of its lookup.
inline constexpr NibbleTable nibbleMask = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                           0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};

// The character of a byte: its reversed low nibble gives the high bits, its
// reversed high nibble the low bits, without the parity bit.
constexpr NibbleTable ReversedNibbles(int shift) {
    NibbleTable table{};
    for (unsigned nibble = 0; nibble < 16; ++nibble) {
        table[nibble] = static_cast<std::uint8_t>(bitReverseTable[nibble << shift] & 0x7F);
    }
    return table;
}
inline constexpr NibbleTable reversedLow = ReversedNibbles(0);
inline constexpr NibbleTable reversedHigh = ReversedNibbles(4);

// The Hamming 8/4 value of a byte as carried, whose bit 0 is the code's b8:
// its data bits D1 to D4 sit at bits 6, 4, 2 and 0. The four parity tests
// of the code (over b1 b2 b6 b8, b2 b3 b4 b8, b2 b4 b5 b6, and all eight
// bits) are each odd for a good byte, and each is the exclusive or of a
// test of either nibble: the syndrome.
inline constexpr std::uint8_t parityGroups[] = {0xC5, 0x71, 0x5C, 0xFF};

constexpr std::uint8_t DataBits(unsigned byte) {
    return static_cast<std::uint8_t>((byte >> 6 & 1) | (byte >> 3 & 2) | (byte & 4) |
                                     (byte << 3 & 8));
}

constexpr std::uint8_t Syndrome(unsigned byte) {
    unsigned syndrome = 0;
    for (unsigned test = 0; test < 4; ++test) {
        unsigned bits = byte & parityGroups[test];
        bits ^= bits >> 4;
        bits ^= bits >> 2;
        bits ^= bits >> 1;
        syndrome |= (bits & 1) << test;
    }
    return static_cast<std::uint8_t>(syndrome);
}

constexpr NibbleTable NibbleParts(int shift, std::uint8_t (*part)(unsigned)) {
    NibbleTable table{};
    for (unsigned nibble = 0; nibble < 16; ++nibble) table[nibble] = part(nibble << shift);
    return table;
}
inline constexpr NibbleTable dataLow = NibbleParts(0, DataBits);
inline constexpr NibbleTable dataHigh = NibbleParts(4, DataBits);
inline constexpr NibbleTable syndromeLow = NibbleParts(0, Syndrome);
inline constexpr NibbleTable syndromeHigh = NibbleParts(4, Syndrome);

// What a syndrome does to the data bits: the bits that a single error
// flipped, taken from the first byte with that syndrome; or, where every
// byte with it is uncorrectable, all four bits set, as the table gives 0x0F.
struct Correction {
    NibbleTable flipped;
    NibbleTable uncorrectable;
};

constexpr Correction MakeCorrection() {
    Correction correction{};
    for (unsigned syndrome = 0; syndrome < 16; ++syndrome) {
        bool anyCorrectable = false;
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (Syndrome(byte) != syndrome || carriedHammingTable[byte] == 0x0F) continue;
            if (!anyCorrectable) {
                correction.flipped[syndrome] =
                    static_cast<std::uint8_t>(carriedHammingTable[byte] ^ DataBits(byte));
            }
            anyCorrectable = true;
        }
        correction.uncorrectable[syndrome] = anyCorrectable ? 0 : 0x0F;
    }
    return correction;
}
inline constexpr Correction correction = MakeCorrection();

// Every byte, put together from its nibbles, as the decoder's tables have it.
constexpr bool NibblesMatchTables() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const unsigned low = byte & 0x0F, high = byte >> 4;
        if ((reversedLow[low] | reversedHigh[high]) != (bitReverseTable[byte] & 0x7F)) return false;
        const unsigned syndrome = syndromeLow[low] ^ syndromeHigh[high];
        const unsigned value = ((dataLow[low] | dataHigh[high]) ^ correction.flipped[syndrome]) |
                               correction.uncorrectable[syndrome];
        if (value != carriedHammingTable[byte]) return false;
    }
    return true;
}
static_assert(NibblesMatchTables());

}  // namespace ttx::nibbles
