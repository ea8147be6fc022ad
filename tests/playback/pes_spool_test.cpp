// The spool gives back each PID's PES as they came, across its blocks.
#include "tools/teletext/pes_spool.h"

#include <gtest/gtest.h>

#include <vector>

namespace ttx::tool {
namespace {

using Pes = std::vector<std::uint8_t>;

Pes PesOf(std::size_t size, std::uint8_t seed) {
    Pes pes(size);
    for (std::size_t i = 0; i < size; ++i) pes[i] = static_cast<std::uint8_t>(seed + i);
    return pes;
}

std::vector<Pes> Replayed(const PesSpool& spool, std::uint16_t pid) {
    std::vector<Pes> played;
    spool.Replay(pid, [&](std::span<const std::uint8_t> pes) {
        played.emplace_back(pes.begin(), pes.end());
    });
    return played;
}

TEST(PesSpoolTest, GivesBackEachPidsPesInOrderAcrossBlocks) {
    // Interleaved PIDs; sizes up to 70000 bytes fill several blocks, and one
    // PES larger than a block gets one of its own.
    const std::uint16_t pids[] = {0x0200, 0x0201, 0x1FFE};
    std::vector<Pes> expected[3];
    PesSpool spool;
    for (std::size_t i = 0; i < 300; ++i) {
        const std::size_t which = i % 3;
        const std::size_t size = i == 150 ? (5u << 20) : (i * 7919) % 70000;
        expected[which].push_back(PesOf(size, static_cast<std::uint8_t>(i)));
        spool.Append(pids[which], expected[which].back());
    }
    for (std::size_t which = 0; which < 3; ++which) {
        SCOPED_TRACE(pids[which]);
        EXPECT_EQ(Replayed(spool, pids[which]), expected[which]);
    }
    EXPECT_TRUE(Replayed(spool, 0x0300).empty());
}

}  // namespace
}  // namespace ttx::tool
