// Helpers for the reader's tests: teletext PES made by the encoder, and a
// reader run that records what it delivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/ts/ts_reader.h"

namespace ttx::ts {

struct Delivered {
    std::uint16_t pid = 0;
    std::vector<std::uint8_t> bytes = {};

    bool operator==(const Delivered&) const = default;
};

struct ReadResult {
    std::vector<Delivered> pes;
    TsStats stats;
    std::vector<TeletextStream> teletext;
};

// A PES with a page header of `page` and `rows` display rows, stuffed to
// whole TS packets: 1 + rows + stuffing units of 46 bytes after the header.
std::vector<std::uint8_t> TeletextPes(std::uint16_t page, int rows, std::uint64_t pts);

// Reads `ts` in pieces that end at each offset of `cuts` (ascending) and at
// the end, with the reader's default settings.
ReadResult Read(std::span<const std::uint8_t> ts, std::span<const std::size_t> cuts = {});

// Reads `ts` in pieces of `pieceSize` bytes.
ReadResult ReadInPieces(std::span<const std::uint8_t> ts, std::size_t pieceSize);

// As ReadInPieces, with the PES of `pid` assembled in a store of the
// caller's that is swapped for a new one after every piece; a PES that is
// not delivered where the last one in its store ended fails the test.
ReadResult ReadIntoStore(std::span<const std::uint8_t> ts, std::uint16_t pid,
                         std::size_t pieceSize);

}  // namespace ttx::ts
