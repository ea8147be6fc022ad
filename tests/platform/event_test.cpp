// The stand-in's manual-reset events: a Set always wakes a thread that
// sleeps on the event, whichever of its two events is set.
#include "platform/event.h"

#include <gtest/gtest.h>

#include <thread>

namespace ttx::platform {
namespace {

TEST(EventTest, WaitReportsTheFirstEventWhenBothAreSet) {
    ManualResetEvent first;
    ManualResetEvent second;
    second.Set();
    EXPECT_EQ(ManualResetEvent::WaitForFirstOf(first, second), 1);
    first.Set();
    EXPECT_EQ(ManualResetEvent::WaitForFirstOf(first, second), 0);
    first.Reset();
    second.Reset();
    EXPECT_FALSE(first.IsSet());
    EXPECT_FALSE(second.IsSet());
}

// Two threads hand a turn back and forth, each sleeping until the other
// sets its event: a Set that missed a thread going to sleep leaves both
// waiting, and the test never ends.
TEST(EventTest, EverySetWakesTheThreadThatWaitsForIt) {
    constexpr int rounds = 20000;
    ManualResetEvent ping;
    ManualResetEvent pong;
    ManualResetEvent never;
    ManualResetEvent stop;
    std::thread partner([&] {
        for (int round = 0; round < rounds; ++round) {
            ASSERT_EQ(ManualResetEvent::WaitForFirstOf(ping, never), 0);
            ping.Reset();
            pong.Set();
        }
        // The second event of a wait wakes it too.
        ASSERT_EQ(ManualResetEvent::WaitForFirstOf(never, stop), 1);
    });
    for (int round = 0; round < rounds; ++round) {
        ping.Set();
        ASSERT_EQ(ManualResetEvent::WaitForFirstOf(pong, never), 0);
        pong.Reset();
    }
    stop.Set();
    partner.join();
}

}  // namespace
}  // namespace ttx::platform
