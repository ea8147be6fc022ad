// Test helpers for the transport-stream reader.
#include "tests/ts/stream_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "tools/encoder/page_builder.h"

namespace ttx::ts {

// Builds teletext PES with the encoder and runs a TsReader over a stream cut into pieces. The
// callback gathers the PES, while statistics and teletext streams are taken after Finish.
// ReadInPieces only computes cut offsets for Read; ReadIntoStore feeds the reader itself, because
// it must swap the store between two feeds.
std::vector<std::uint8_t> TeletextPes(std::uint16_t page, int rows, std::uint64_t pts) {
    encoder::PageBuilder builder(page);
    for (int row = 1; row <= rows; ++row) {
        builder.Row(row, "ROW " + std::to_string(row));
    }
    return builder.Pes(pts).front();
}

ReadResult Read(std::span<const std::uint8_t> ts, std::span<const std::size_t> cuts) {
    ReadResult result;
    TsReader reader([&](std::uint16_t pid, std::span<const std::uint8_t> pes) {
        result.pes.push_back({pid, {pes.begin(), pes.end()}});
    });
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        // Cuts are absolute offsets, so each must be at least the one before it: the unsigned cut
        // - from would wrap otherwise.
        reader.Feed(ts.subspan(from, cut - from));
        from = cut;
    }
    reader.Feed(ts.subspan(from));
    reader.Finish();
    result.stats = reader.Stats();
    result.teletext = reader.TeletextStreams();
    return result;
}

ReadResult ReadInPieces(std::span<const std::uint8_t> ts, std::size_t pieceSize) {
    std::vector<std::size_t> cuts;
    // Stops short of the end, since Read feeds the rest: 250 bytes in pieces of 100 give cuts 100
    // and 200. pieceSize must be above zero.
    for (std::size_t at = pieceSize; at < ts.size(); at += pieceSize) {
        cuts.push_back(at);
    }
    return Read(ts, cuts);
}

ReadResult ReadIntoStore(std::span<const std::uint8_t> ts, std::uint16_t pid,
                         std::size_t pieceSize) {
    ReadResult result;
    std::vector<std::uint8_t> store;
    std::size_t end = 0;  // of the last PES delivered in the store
    TsReader reader([&](std::uint16_t from, std::span<const std::uint8_t> pes) {
        EXPECT_EQ(pes.data(), store.data() + end);
        end += pes.size();
        result.pes.push_back({from, {pes.begin(), pes.end()}});
    });
    reader.SelectPidInto(pid, store);
    for (std::size_t at = 0; at < ts.size(); at += pieceSize) {
        reader.Feed(ts.subspan(at, std::min(pieceSize, ts.size() - at)));
        std::vector<std::uint8_t> previous;
        // Leaves the store empty under the reference that the reader holds, while previous keeps
        // the old bytes alive through CarryOver.
        std::swap(previous, store);
        reader.CarryOver(pid, previous);
        end = 0;
    }
    reader.Finish();
    result.stats = reader.Stats();
    result.teletext = reader.TeletextStreams();
    return result;
}

}  // namespace ttx::ts
