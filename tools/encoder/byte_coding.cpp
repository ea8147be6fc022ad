// Hamming 8/4, odd parity and bit reversal, computed from their definitions in
// ETS 300 706 clause 8 rather than looked up, so that the encoder stays an
// independent check of the decoder's tables.
#include "tools/encoder/byte_coding.h"

namespace ttx::encoder {

namespace {

std::uint8_t Bit(unsigned value, unsigned position) {
    return static_cast<std::uint8_t>((value >> position) & 1U);
}

}  // namespace

std::uint8_t Hamming84(std::uint8_t nibble) {
    const std::uint8_t d1 = Bit(nibble, 0);
    const std::uint8_t d2 = Bit(nibble, 1);
    const std::uint8_t d3 = Bit(nibble, 2);
    const std::uint8_t d4 = Bit(nibble, 3);
    // ETS 300 706 8.2: three protection bits, each of odd parity over itself
    // and three data bits, and a fourth making the whole byte odd.
    const std::uint8_t p1 = static_cast<std::uint8_t>(1U ^ d1 ^ d3 ^ d4);
    const std::uint8_t p2 = static_cast<std::uint8_t>(1U ^ d1 ^ d2 ^ d4);
    const std::uint8_t p3 = static_cast<std::uint8_t>(1U ^ d1 ^ d2 ^ d3);
    const std::uint8_t p4 = static_cast<std::uint8_t>(1U ^ p1 ^ d1 ^ p2 ^ d2 ^ p3 ^ d3 ^ d4);
    // Transmission order b1..b8 is P1 D1 P2 D2 P3 D3 P4 D4.
    return static_cast<std::uint8_t>(p1 | d1 << 1 | p2 << 2 | d2 << 3 | p3 << 4 | d3 << 5 |
                                     p4 << 6 | d4 << 7);
}

std::array<std::uint8_t, 3> Hamming2418(std::uint32_t value) {
    // ETS 300 706 8.3: D1 at b3, D2-D4 at b5-b7, D5-D11 at b9-b15, D12-D18
    // at b17-b23; P1-P5 at b1, b2, b4, b8 and b16, each giving odd parity
    // over the bits whose position has its bit set; P6 at b24 makes all 24
    // odd. Bit i of `word` holds b(i+1).
    std::uint32_t word = (value & 1U) << 2 | (value >> 1 & 7U) << 4 | (value >> 4 & 0x7FU) << 8 |
                         (value >> 11 & 0x7FU) << 16;
    for (unsigned k = 0; k < 5; ++k) {
        unsigned ones = 0;
        for (unsigned position = 1; position <= 23; ++position) {
            if ((position >> k & 1U) != 0) ones += Bit(word, position - 1);
        }
        if (ones % 2 == 0) word |= 1U << ((1U << k) - 1);
    }
    unsigned ones = 0;
    for (unsigned i = 0; i < 23; ++i) ones += Bit(word, i);
    if (ones % 2 == 0) word |= 1U << 23;
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16)};
}

std::uint8_t OddParity(std::uint8_t ch) {
    const std::uint8_t data = static_cast<std::uint8_t>(ch & 0x7F);
    unsigned ones = 0;
    for (unsigned i = 0; i < 7; ++i) {
        ones += Bit(data, i);
    }
    return (ones % 2 == 0) ? static_cast<std::uint8_t>(data | 0x80) : data;
}

std::uint8_t ReverseBits(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (unsigned i = 0; i < 8; ++i) {
        reversed = static_cast<std::uint8_t>(reversed | Bit(byte, i) << (7 - i));
    }
    return reversed;
}

}  // namespace ttx::encoder
