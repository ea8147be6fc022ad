// The bounded queue: what it refuses and counts, its order across threads,
// and how closing ends the waits on both sides.
#include "tools/teletext/system/bounded_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/start_gate.h"

namespace ttx::tool {
namespace {

TEST(BoundedQueueTest, RefusesAndCountsWhatDoesNotFitItsWeight) {
    struct Push {
        int item;
        std::size_t weight;
        bool taken;
    };
    // A capacity of 10 bytes, as the datagrams' queue counts them.
    const Push pushes[] = {{1, 4, true}, {2, 4, true},  {3, 3, false}, {4, 2, true},
                           {5, 0, true}, {6, 1, false}, {7, 11, false}};
    BoundedQueue<int> queue(10);
    std::vector<int> expected;
    for (const Push& push : pushes) {
        SCOPED_TRACE(push.item);
        EXPECT_EQ(queue.TryPush(push.item, push.weight), push.taken);
        if (push.taken) expected.push_back(push.item);
    }
    EXPECT_EQ(queue.Dropped(), 3u);
    std::vector<int> taken;
    EXPECT_TRUE(queue.PopAllFor(taken, std::chrono::milliseconds(0)));
    EXPECT_EQ(taken, expected);
    // Room again once taken.
    EXPECT_TRUE(queue.TryPush(8, 10));
}

TEST(BoundedQueueTest, ClosingLetsTheConsumerTakeWhatIsLeftThenEnds) {
    BoundedQueue<int> queue(4);
    ASSERT_TRUE(queue.Push(1));
    ASSERT_TRUE(queue.Push(2));
    queue.Close();
    EXPECT_FALSE(queue.Push(3));
    EXPECT_FALSE(queue.TryPush(3));
    EXPECT_EQ(queue.Dropped(), 0u);  // refused for the end, not for room
    EXPECT_EQ(queue.Pop(), 1);
    std::vector<int> taken;
    EXPECT_TRUE(queue.PopAllFor(taken, std::chrono::milliseconds(0)));
    EXPECT_EQ(taken, std::vector<int>{2});
    EXPECT_EQ(queue.Pop(), std::nullopt);
    EXPECT_FALSE(queue.PopAllFor(taken, std::chrono::milliseconds(0)));
    EXPECT_EQ(queue.TryPop(), std::nullopt);
}

TEST(BoundedQueueTest, AWaitForNothingEndsWithNothingTaken) {
    BoundedQueue<int> queue(4);
    std::vector<int> taken;
    EXPECT_TRUE(queue.PopAllFor(taken, std::chrono::milliseconds(0)));
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(queue.TryPop(), std::nullopt);
}

TEST(BoundedQueueTest, AnItemHeavierThanTheQueueGoesIntoAnEmptyOne) {
    BoundedQueue<int> queue(2, 1);
    EXPECT_TRUE(queue.WaitForRoom(5));
    EXPECT_TRUE(queue.Push(1, 5));
    EXPECT_EQ(queue.Pop(), 1);
}

// A producer far ahead of its consumer waits for room, and every item
// arrives, in order, whichever thread waits when.
TEST(BoundedQueueTest, AWaitingProducerGetsEveryItemThroughInOrder) {
    constexpr int count = 2000;
    BoundedQueue<int> queue(6, 2);
    std::thread producer([&] {
        for (int n = 0; n < count; ++n) ASSERT_TRUE(queue.Push(n));
        queue.Close();
    });
    int next = 0;
    while (std::optional<int> item = queue.Pop()) {
        ASSERT_EQ(*item, next);
        ++next;
    }
    producer.join();
    EXPECT_EQ(next, count);
}

TEST(BoundedQueueTest, ClosingEndsAProducersWaitAndAConsumersWait) {
    BoundedQueue<int> full(1);
    ASSERT_TRUE(full.Push(0));
    BoundedQueue<int> empty(1);
    test::StartGate started(2);
    bool pushed = true;
    std::optional<int> popped = 1;
    std::thread producer([&] {
        started.Arrive();
        pushed = full.Push(1);
    });
    std::thread consumer([&] {
        started.Arrive();
        popped = empty.Pop();
    });
    started.Wait();
    // Whether each has begun its wait or not, closing ends it.
    full.Close();
    empty.Close();
    producer.join();
    consumer.join();
    EXPECT_FALSE(pushed);
    EXPECT_EQ(popped, std::nullopt);
}

}  // namespace
}  // namespace ttx::tool
