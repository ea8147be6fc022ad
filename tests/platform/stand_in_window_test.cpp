// Stand-in windows under load: posts from several threads, sends among them,
// and a queue that fills while its thread is busy.
#include "platform/posix/stand_in_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/posix/message_queue.h"

namespace ttx::platform {
namespace {

constexpr std::uint32_t postedMessage = 0x8001;
constexpr std::uint32_t sentMessage = 0x0400;
// How long a test waits for messages that must come; a lost message or a
// lost wake-up shows as this wait running out.
constexpr auto patience = std::chrono::seconds(20);

// Counts what the window's thread handles; Await waits for a count.
class Tally {
  public:
    void Add(std::uint32_t message) {
        std::lock_guard lock(mutex);
        ++(message == postedMessage ? posted : sent);
        changed.notify_all();
    }
    std::uint64_t Posted() {
        std::lock_guard lock(mutex);
        return posted;
    }
    bool Await(std::uint64_t postedCount, std::uint64_t sentCount) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, patience,
                                [&] { return posted >= postedCount && sent >= sentCount; });
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t posted = 0;
    std::uint64_t sent = 0;
};

TEST(StandInWindowTest, EveryPostAndSendFromManyThreadsArrivesOnceAndInItsPostersOrder) {
    constexpr int posters = 4;
    constexpr std::uint64_t postsEach = 20000;
    Tally tally;
    std::vector<std::uint64_t> nextFrom(posters, 0);  // the window thread's own
    std::atomic<bool> outOfOrder{false};
    StandInWindowThread window(
        [&](std::uint32_t message, MessageParam wParam, MessageParam lParam) {
            if (message == postedMessage) {
                if (lParam != nextFrom[wParam]++) outOfOrder = true;
            }
            tally.Add(message);
            return static_cast<MessageResult>(wParam + 1);
        });

    std::vector<std::thread> threads;
    std::atomic<int> wrongResults{0};
    for (int poster = 0; poster < posters; ++poster) {
        threads.emplace_back([&, poster] {
            for (std::uint64_t n = 0; n < postsEach; ++n) {
                // A full queue refuses the post; the poster waits until the
                // window's thread has taken a message that was queued then,
                // and tries again.
                for (;;) {
                    const std::uint64_t taken = tally.Posted();
                    if (PostWindowMessage(window.Handle(), postedMessage,
                                          static_cast<MessageParam>(poster),
                                          static_cast<MessageParam>(n))) {
                        break;
                    }
                    tally.Await(taken + 1, 0);
                }
                if (n % 1000 == 0 && SendWindowMessage(window.Handle(), sentMessage, 7, 0) != 8) {
                    ++wrongResults;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();

    const std::uint64_t sendsEach = postsEach / 1000;
    ASSERT_TRUE(tally.Await(posters * postsEach, posters * sendsEach));
    EXPECT_FALSE(outOfOrder);
    EXPECT_EQ(wrongResults, 0);
}

TEST(StandInWindowTest, AFullQueueRefusesPostsUntilItsThreadTakesThem) {
    std::mutex gate;
    std::unique_lock held(gate);
    Tally tally;
    StandInWindowThread window([&](std::uint32_t message, MessageParam, MessageParam) {
        // The first message keeps the window's thread here until the gate opens.
        std::lock_guard passed(gate);
        tally.Add(message);
        return 0;
    });
    // Posted until one is refused: the queue holds its capacity besides the
    // message that the window's thread has taken, or is about to take.
    std::uint64_t accepted = 0;
    while (PostWindowMessage(window.Handle(), postedMessage, 0, 0)) ++accepted;
    EXPECT_GE(accepted, posix::MessageQueue::postedCapacity);
    EXPECT_LE(accepted, posix::MessageQueue::postedCapacity + 1);

    held.unlock();
    ASSERT_TRUE(tally.Await(accepted, 0));
    EXPECT_TRUE(PostWindowMessage(window.Handle(), postedMessage, 0, 0));
    EXPECT_TRUE(tally.Await(accepted + 1, 0));
}

// Each post finds the window's thread asleep, as it is once it has handled
// the one before: a post that failed to wake it would stall the exchange.
TEST(StandInWindowTest, EveryPostWakesTheSleepingWindowThread) {
    constexpr std::uint64_t rounds = 10000;
    Tally tally;
    StandInWindowThread window([&](std::uint32_t message, MessageParam, MessageParam) {
        tally.Add(message);
        return 0;
    });
    for (std::uint64_t round = 1; round <= rounds; ++round) {
        ASSERT_TRUE(PostWindowMessage(window.Handle(), postedMessage, 0, 0));
        ASSERT_TRUE(tally.Await(round, 0));
    }
}

// A window destroyed with a full queue still ends its thread: the quit is
// no posted message that the full queue could refuse.
TEST(StandInWindowTest, AWindowWithAFullQueueEndsWhenDestroyed) {
    std::mutex gate;
    std::unique_lock held(gate);
    std::atomic<std::uint64_t> handled{0};
    auto window =
        std::make_unique<StandInWindowThread>([&](std::uint32_t, MessageParam, MessageParam) {
            std::lock_guard passed(gate);
            ++handled;
            return 0;
        });
    std::uint64_t accepted = 0;
    while (PostWindowMessage(window->Handle(), postedMessage, 0, 0)) ++accepted;
    held.unlock();
    window.reset();
    // As with a quit on Windows, the messages posted before it are handled.
    EXPECT_EQ(handled, accepted);
}

// The poster keeps the window it posted to last: a window made or destroyed
// since must still send each post where a look-up would.
TEST(StandInWindowTest, PostsFollowTheWindowsMadeAndDestroyedSinceThePosterLastPosted) {
    Tally first;
    Tally second;
    const auto counting = [](Tally& tally) {
        return [&tally](std::uint32_t message, MessageParam, MessageParam) {
            tally.Add(message);
            return MessageResult{0};
        };
    };
    auto firstWindow = std::make_unique<StandInWindowThread>(counting(first));
    const WindowHandle firstHandle = firstWindow->Handle();
    ASSERT_TRUE(PostWindowMessage(firstHandle, postedMessage, 0, 0));
    auto secondWindow = std::make_unique<StandInWindowThread>(counting(second));
    ASSERT_TRUE(PostWindowMessage(firstHandle, postedMessage, 0, 0));
    ASSERT_TRUE(PostWindowMessage(secondWindow->Handle(), postedMessage, 0, 0));
    ASSERT_TRUE(PostWindowMessage(firstHandle, postedMessage, 0, 0));
    EXPECT_TRUE(first.Await(3, 0));
    EXPECT_TRUE(second.Await(1, 0));

    // Destroyed on its own thread, which the reset joins: the next post sees it gone.
    firstWindow.reset();
    EXPECT_FALSE(PostWindowMessage(firstHandle, postedMessage, 0, 0));
    EXPECT_TRUE(PostWindowMessage(secondWindow->Handle(), postedMessage, 0, 0));
    EXPECT_FALSE(PostWindowMessage(firstHandle, postedMessage, 0, 0));
    EXPECT_TRUE(second.Await(2, 0));
    EXPECT_EQ(first.Posted(), 3u);
}

TEST(StandInWindowTest, PostsToAnUnknownWindowFail) {
    EXPECT_FALSE(PostWindowMessage(0, postedMessage, 0, 0));
    EXPECT_FALSE(PostWindowMessage(0x7FFF0000, postedMessage, 0, 0));
    EXPECT_EQ(SendWindowMessage(0x7FFF0000, sentMessage, 0, 0), 0);
}

}  // namespace
}  // namespace ttx::platform
