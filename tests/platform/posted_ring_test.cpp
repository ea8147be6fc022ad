// The ring of posted messages: order, wrap and a full ring.
#include "platform/posix/posted_ring.h"

#include <gtest/gtest.h>

namespace ttx::platform::posix {
namespace {

PostedMessage Numbered(std::uint64_t n) { return {1, 0x8001, static_cast<MessageParam>(n), 0}; }

TEST(PostedRingTest, GivesMessagesInTheirOrderAcrossManyLaps) {
    PostedRing ring;
    EXPECT_FALSE(ring.Take());
    std::uint64_t taken = 0;
    // Three at a time, so that the positions wrap at every offset.
    for (std::uint64_t put = 0; put < 3 * PostedRing::capacity + 7;) {
        for (int n = 0; n < 3; ++n) ASSERT_TRUE(ring.Put(Numbered(put++)));
        while (const auto message = ring.Take()) {
            ASSERT_EQ(message->wParam, taken++);
        }
    }
    EXPECT_FALSE(ring.HasMessages());
    EXPECT_EQ(ring.PostCount(), taken);
}

TEST(PostedRingTest, RefusesAPostWhenFullUntilOneIsTaken) {
    PostedRing ring;
    for (std::uint64_t n = 0; n < PostedRing::capacity; ++n) ASSERT_TRUE(ring.Put(Numbered(n)));
    EXPECT_FALSE(ring.Put(Numbered(PostedRing::capacity)));
    EXPECT_EQ(ring.PostCount(), PostedRing::capacity);

    ASSERT_EQ(ring.Take()->wParam, 0u);
    EXPECT_TRUE(ring.Put(Numbered(PostedRing::capacity)));
    EXPECT_FALSE(ring.Put(Numbered(PostedRing::capacity + 1)));
    for (std::uint64_t n = 1; n <= PostedRing::capacity; ++n) ASSERT_EQ(ring.Take()->wParam, n);
    EXPECT_FALSE(ring.Take());
}

}  // namespace
}  // namespace ttx::platform::posix
