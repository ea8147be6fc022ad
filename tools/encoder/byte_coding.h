// Byte-level codings of teletext: Hamming 8/4 and odd parity (ETS 300 706
// clause 8) and the bit reversal with which EN 300 472 carries teletext bytes
// in a PES packet.
#pragma once

#include <array>
#include <cstdint>

namespace ttx::encoder {

// Hamming 8/4 codeword of the low four bits of `nibble`, in ETS 300 706 bit
// order: b1, the first bit transmitted, in bit 0. 0 gives 0x15, 1 gives 0x02.
std::uint8_t Hamming84(std::uint8_t nibble);

// The seven low bits of `ch` with b8 set or cleared so that the byte holds an
// odd number of ones.
std::uint8_t OddParity(std::uint8_t ch);

// Hamming 24/18 codeword (ETS 300 706 8.3) of the low 18 bits of `value`
// (D1 in bit 0), as its three bytes in ETS 300 706 bit order.
std::array<std::uint8_t, 3> Hamming2418(std::uint32_t value);

// `byte` with its bits in the reverse order: turns an ETS 300 706 byte into
// the byte carried in a PES packet (b1 in the most significant bit), and back.
std::uint8_t ReverseBits(std::uint8_t byte);

}  // namespace ttx::encoder
