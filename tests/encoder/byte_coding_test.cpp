// Hamming 8/4, odd parity and bit reversal checked against their definitions
// in ETS 300 706 clause 8 and EN 300 472, not against a table.
#include "tools/encoder/byte_coding.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>

namespace ttx::encoder {
namespace {

// Bit bN of ETS 300 706 (b1 first transmitted, held in bit 0).
unsigned B(std::uint8_t byte, int n) { return byte >> (n - 1) & 1U; }

TEST(Hamming84, EveryCodewordPassesTheParityTestsAndCarriesItsNibble) {
    for (std::uint8_t nibble = 0; nibble < 16; ++nibble) {
        SCOPED_TRACE(int{nibble});
        const std::uint8_t c = Hamming84(nibble);
        // ETS 300 706 8.2: the four parity tests of the decoder all pass.
        EXPECT_EQ(B(c, 1) ^ B(c, 2) ^ B(c, 6) ^ B(c, 8), 1U);
        EXPECT_EQ(B(c, 2) ^ B(c, 3) ^ B(c, 4) ^ B(c, 8), 1U);
        EXPECT_EQ(B(c, 2) ^ B(c, 4) ^ B(c, 5) ^ B(c, 6), 1U);
        EXPECT_EQ(std::bitset<8>(c).count() % 2, 1U);
        // Data bits D1-D4 are b2, b4, b6, b8.
        EXPECT_EQ(B(c, 2) | B(c, 4) << 1 | B(c, 6) << 2 | B(c, 8) << 3, nibble);
    }
}

TEST(Hamming84, CodewordsOfZeroAndOneInBothBitOrders) {
    EXPECT_EQ(Hamming84(0), 0x15);
    EXPECT_EQ(Hamming84(1), 0x02);
    EXPECT_EQ(ReverseBits(Hamming84(0)), 0xA8);
    EXPECT_EQ(ReverseBits(Hamming84(1)), 0x40);
}

TEST(Hamming84, AnyTwoCodewordsDifferInAtLeastFourBits) {
    // Distance 4 is what lets a decoder correct one bit and detect two.
    for (std::uint8_t a = 0; a < 16; ++a) {
        for (std::uint8_t b = static_cast<std::uint8_t>(a + 1); b < 16; ++b) {
            SCOPED_TRACE(testing::Message() << int{a} << " " << int{b});
            EXPECT_GE(std::bitset<8>(Hamming84(a) ^ Hamming84(b)).count(), 4U);
        }
    }
}

TEST(Hamming2418, GivesTheBytesABroadcasterSends) {
    // Two X/26 triplets of a French subtitle page as DVB carried them: set
    // the active position to row 18 column 0, then 'a' with a grave at
    // column 28 (address 6 bits, mode 5, data 7).
    struct Case {
        std::uint32_t value;
        std::array<std::uint8_t, 3> carried;
    };
    const Case cases[] = {
        {58U | 0x04U << 6 | 0x00U << 11, {0xCA, 0xC9, 0x01}},
        {28U | 0x11U << 6 | 0x61U << 11, {0xC6, 0xA2, 0x87}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::array<std::uint8_t, 3> coded = Hamming2418(c.value);
        for (std::uint8_t& byte : coded) byte = ReverseBits(byte);
        EXPECT_EQ(coded, c.carried);
    }
}

TEST(OddParity, EveryCharacterKeepsItsBitsAndHasAnOddCount) {
    for (unsigned ch = 0; ch < 128; ++ch) {
        SCOPED_TRACE(ch);
        const std::uint8_t byte = OddParity(static_cast<std::uint8_t>(ch));
        EXPECT_EQ(byte & 0x7FU, ch);
        EXPECT_EQ(std::bitset<8>(byte).count() % 2, 1U);
    }
    EXPECT_EQ(OddParity(0x20), 0x20);  // one bit set already
    EXPECT_EQ(OddParity('A'), 0xC1);   // 0x41 has two
}

TEST(ReverseBits, MovesEachBitToTheMirroredPosition) {
    for (int bit = 0; bit < 8; ++bit) {
        EXPECT_EQ(ReverseBits(static_cast<std::uint8_t>(1U << bit)), 1U << (7 - bit));
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(ReverseBits(ReverseBits(static_cast<std::uint8_t>(byte))), byte);
    }
    EXPECT_EQ(ReverseBits(0x27), 0xE4);  // the framing code in both orders
}

}  // namespace
}  // namespace ttx::encoder
