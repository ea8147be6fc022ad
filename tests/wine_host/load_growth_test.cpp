// What a load of the module leaves behind once it is freed: the character
// tables that it handed out, kept on purpose for a host that still reads
// them, and nothing more; no TLS slot and no handle, which a host that
// loads the module again and again would run out of.
#include <gtest/gtest.h>

#include <cstdint>

#include "charsets/national_tables.h"
#include "tests/host/contract_fixture.h"
#include "tests/wine_host/heap_census.h"
#include "tests/wine_host/load_rounds.h"

namespace ttx::test {
namespace {

TEST(ModuleLoadGrowthTest, ARoundLeavesOnlyTheTablesItHandedOut) {
    constexpr int warmup = 20;
    constexpr int rounds = 200;
    // A round's share of the static runtime's lock for the unwinder (20 bytes).
    constexpr std::int64_t margin = 64;
    struct Case {
        const char* name;
        RoundKind kind;
        std::int64_t kept;  // bytes a round leaves on purpose
    };
    const Case cases[] = {
        {"no call", RoundKind::load, 0},
        {"a channel and a page", RoundKind::channel, sizeof(CharTableSet)},
    };
    const Watchdog watchdog(CurrentTestName(), 4 * testTimeLimit);
    LoadRounds loads;
    static HeapCensus census;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < warmup; ++round) ASSERT_TRUE(loads.Run(c.kind));
        const std::uintptr_t handle = LowestFreeHandle();
        const std::uint32_t slot = LowestFreeTlsSlot();
        ASSERT_TRUE(census.Take());
        const auto before = static_cast<std::int64_t>(census.BusyBytes());
        for (int round = 0; round < rounds; ++round) ASSERT_TRUE(loads.Run(c.kind));
        ASSERT_TRUE(census.Take());
        const std::int64_t growth = static_cast<std::int64_t>(census.BusyBytes()) - before;
        EXPECT_LE(growth, rounds * (c.kept + margin));
        EXPECT_LE(LowestFreeTlsSlot(), slot);
        EXPECT_LE(LowestFreeHandle(), handle);
    }
}

}  // namespace
}  // namespace ttx::test
