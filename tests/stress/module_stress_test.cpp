// The module under load: the demultiplexer feeds the registered channel at
// full speed while the host's calling thread changes channels, refuses
// filters, stops, moves the notifications between windows and tables and
// fetches pages, at random from a seed, for a bounded time (20 s, or
// TELETEXT_STRESS_SECONDS; the seed from TELETEXT_STRESS_SEED). It checks
// that no page or subtitle of one channel shows on another, that every page
// fetched was announced on its channel, that the stops give back every
// block, and, under ThreadSanitizer, that nothing races; a watchdog ends a
// run that deadlocks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "host/module_exports.h"
#include "tests/stress/stress_driver.h"
#include "tests/support/host_window_handover.h"
#include "tests/support/watchdog.h"

namespace ttx::test {
namespace {

constexpr std::chrono::seconds watchdogLimit{60};

std::int64_t FromEnvironment(const char* name, std::int64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoll(value, nullptr, 10) : fallback;
}

TEST(ModuleStressTest, ChannelChangesStopsAndFetchesWhileTheStreamPlaysAtFullSpeed) {
    const auto seconds = std::chrono::seconds(FromEnvironment("TELETEXT_STRESS_SECONDS", 20));
    const auto seed = static_cast<std::uint32_t>(FromEnvironment("TELETEXT_STRESS_SEED", 1));
    std::string missing;
    const std::vector<StressChannel> channels = StressChannels(missing);
    if (!missing.empty()) std::cout << "not played, not found: " << missing << "\n";

    StressHost host(channels);
    HandOverHostWindow(host.HostWindow());
    StressDriver driver(host, channels, seed);
    {
        const Watchdog watchdog("stress test", watchdogLimit, driver.Progress());
        const auto end = std::chrono::steady_clock::now() + seconds;
        while (std::chrono::steady_clock::now() < end && !testing::Test::HasFailure()) {
            driver.Step();
        }
        driver.Finish();
    }
    Module_Teletext_Parser_Enable(0, 0, 0);
    HandOverHostWindow(0);

    const OperationCounts& counts = driver.Counts();
    std::cout << "seed " << seed << ", " << seconds.count() << " s: " << counts.channelChanges
              << " channel changes (" << counts.refusedOpens << " refused), " << counts.closes
              << " closes, " << counts.stops << " stops, " << counts.enables << " enables, "
              << counts.fetches << " fetches (" << counts.pagesFound << " found, "
              << counts.fetchesChecked << " checked against notifications), " << counts.subInfos
              << " sub-info reads; " << host.Delivered() << " PES delivered, "
              << host.Notifications() << " notifications, " << host.Subtitles() << " subtitles\n";
    RecordProperty("operations", static_cast<int>(driver.Progress().load()));
    // Fetches that found nothing prove little: the run must have met pages.
    EXPECT_GT(counts.pagesFound, 0);
    EXPECT_GT(counts.channelChanges, 0);
}

}  // namespace
}  // namespace ttx::test
