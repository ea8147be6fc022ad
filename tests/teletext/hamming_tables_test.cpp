// The decoder's byte tables against the encoder's own codewords, over every
// byte value.
#include "teletext/hamming_tables.h"

#include <gtest/gtest.h>

#include <bit>

#include "tools/encoder/byte_coding.h"

namespace ttx {
namespace {

TEST(HammingTablesTest, DecodesCodewordsAndCorrectsOneBitOverAllBytes) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        // A byte more than one bit away from every codeword must decode to 0x0F. The codeword of
        // 15 gives the same result, so the table alone cannot tell an uncorrectable byte from a
        // 15.
        std::uint8_t expected = 0x0F;
        for (std::uint8_t value = 0; value < 16; ++value) {
            // Codewords differ from each other in at least four bits, so at most one value can
            // match. Sixteen values with 9 bytes each cover 144 bytes, and the other 112 keep
            // 0x0F.
            if (std::popcount(byte ^ encoder::Hamming84(value)) <= 1) expected = value;
        }
        EXPECT_EQ(hammingDecodeTable[byte], expected) << "byte " << byte;
    }
}

TEST(HammingTablesTest, ReversesEveryByte) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(bitReverseTable[value], encoder::ReverseBits(value)) << "byte " << byte;
    }
    // As carried in the PES, the codewords of 0 and 1.
    EXPECT_EQ(hammingDecodeTable[bitReverseTable[0xA8]], 0);
    // 0x40 reversed is 0x02, the codeword of 1.
    EXPECT_EQ(hammingDecodeTable[bitReverseTable[0x40]], 1);
}

TEST(HammingTablesTest, DecodesEveryCarriedByteAsReversalThenDecoding) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(HammingOfCarried(value), hammingDecodeTable[encoder::ReverseBits(value)])
            << "byte " << byte;
    }
}

}  // namespace
}  // namespace ttx
