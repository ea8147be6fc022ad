// The spool gives back each PID's PES as they came, across its blocks and
// from its temporary file as well as from memory.
#include "tools/teletext/playback/pes_spool.h"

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

TEST(PesSpoolTest, GivesBackEachPidsPesInOrder) {
    struct Case {
        const char* name;
        std::size_t memoryLimit;
    };
    const Case cases[] = {
        {"in memory", 1u << 30},
        {"mostly in the file", 0},
        {"the older half in the file", 16u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Interleaved PIDs, sizes up to 70000 bytes filling several blocks,
        // and one PES larger than a block, which gets one of its own.
        const std::uint16_t pids[] = {0x0200, 0x0201, 0x1FFE};
        std::vector<Pes> expected[3];
        PesSpool spool(c.memoryLimit);
        std::string error;
        for (std::size_t i = 0; i < 900; ++i) {
            const std::size_t which = i % 3;
            const std::size_t size = i == 450 ? (5u << 20) : (i * 7919) % 70000;
            expected[which].push_back(PesOf(size, static_cast<std::uint8_t>(i)));
            ASSERT_TRUE(spool.Append(pids[which], expected[which].back(), error)) << error;
        }
        // Played twice, as for two pages of one PID.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t which = 0; which < 3; ++which) {
                SCOPED_TRACE(pids[which]);
                std::vector<Pes> played;
                ASSERT_TRUE(spool.Replay(
                    pids[which],
                    [&](std::span<const std::uint8_t> pes) {
                        played.emplace_back(pes.begin(), pes.end());
                    },
                    error))
                    << error;
                EXPECT_EQ(played, expected[which]);
            }
        }
    }
}

}  // namespace
}  // namespace ttx::tool
