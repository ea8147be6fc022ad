// The 40 data bytes of a teletext packet into a page row: 7-bit characters
// for rows 0 to 25, Hamming 8/4 values for the extension rows 26 to 29. Two
// forms give the same bytes: one in plain C++, and one that decodes 16 bytes
// at once with SSSE3 byte shuffles where the processor has them. Rows are
// most of what the decoder does, and a shuffled character row takes 39
// instructions where the plain one takes about a hundred.
#pragma once

#include <cstdint>

namespace ttx {

// Writes a row of 40 bytes from the 40 bytes of a packet, as DVB carries them.
using RowStore = void (*)(const std::uint8_t* bytes, std::uint8_t* row);

struct RowDecoding {
    RowStore characters;     // bits reversed, odd-parity bit dropped unchecked
    RowStore hammingValues;  // carriedHammingTable of each byte
};

// The plain form, on any processor.
const RowDecoding& PlainRowDecoding();
// The shuffling form, or null where the processor cannot run it.
const RowDecoding* ShuffledRowDecoding();
// The shuffling form where the processor has it, else the plain one.
const RowDecoding& FastestRowDecoding();

}  // namespace ttx
