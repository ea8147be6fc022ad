// The 40 data bytes of a teletext packet into a page row: 7-bit characters
// for rows 0 to 25, Hamming 8/4 values for the extension rows 26 to 29.
// Three forms give the same bytes: one in plain C++, and two that decode 16
// or 32 bytes at once with SSSE3 or AVX2 byte shuffles where the processor
// has them. Rows are most of what the decoder does, and the wider the form
// the fewer instructions a row takes, so the decoder takes the widest form
// the processor runs (the counts: docs/performance.md, "Instructions a row
// in each form"). Each form also walks a packet's data units with its rows
// inlined, so that a row costs no call.
#pragma once

#include <cstdint>

namespace ttx {

struct MagazineBuffer;
class PageHeaders;

// Writes a row of 40 bytes from the 40 bytes of a packet, as DVB carries them.
using RowStore = void (*)(const std::uint8_t* bytes, std::uint8_t* row);

// Files the rows of the whole data units in `bytes` bytes from `unit` into
// the magazines' buffers, as DecodeUnits does.
using UnitsStore = void (*)(const std::uint8_t* unit, std::int32_t bytes, MagazineBuffer* magazines,
                            PageHeaders& headers);

struct RowDecoding {
    RowStore characters;     // bits reversed, odd-parity bit dropped unchecked
    RowStore hammingValues;  // carriedHammingTable of each byte
    UnitsStore units;        // DecodeUnits with the two above
};

// The plain form, on any processor.
const RowDecoding& PlainRowDecoding();
// The shuffling form, or null where the processor cannot run it.
const RowDecoding* ShuffledRowDecoding();
// The form that shuffles 32 bytes at a time, or null where the processor
// cannot run it.
const RowDecoding* WideRowDecoding();
// The widest shuffling form that the processor has, else the plain one.
const RowDecoding& FastestRowDecoding();

}  // namespace ttx
