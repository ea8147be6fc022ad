// The pacing's held records: whatever their sizes, however pushes and
// takes interleave, and whether copied or held where they are, each record
// comes out whole, unchanged, in order and with its count of pages.
#include "tools/teletext/playback/held_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace ttx::tool {
namespace {

std::vector<std::uint8_t> Record(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

TEST(HeldRecordsTest, GivesBackEveryRecordInOrder) {
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes;
        std::size_t takeEvery;       // a record is taken after each this many pushes
        std::size_t referEvery = 0;  // each this many records is held where it is
    };
    const Case cases[] = {
        {"PES of a few KB, taken as they come", {1500, 2300, 184, 1500, 4000}, 1},
        {"more than a chunk held at once", std::vector<std::size_t>(200, 1500), 3},
        {"records larger than a chunk among small ones", {100, 70000, 200, 150000, 50, 66000}, 2},
        {"empty records", {0, 10, 0, 0, 5}, 2},
        {"copies among records held where they are", std::vector<std::size_t>(90, 1500), 4, 3},
        {"all held where they are", {1500, 70000, 0, 184}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldRecords held;
        // A deque keeps its elements in place as it grows and shrinks at the ends.
        std::deque<std::vector<std::uint8_t>> expected;
        std::deque<bool> referred;
        std::uint32_t taken = 0;
        const auto takeOne = [&] {
            ASSERT_FALSE(held.Empty());
            const HeldRecord& front = held.Front();
            EXPECT_EQ(std::vector<std::uint8_t>(front.bytes.begin(), front.bytes.end()),
                      expected.front());
            EXPECT_EQ(front.foreseen.pages, taken++);
            EXPECT_EQ(front.bytes.data() == expected.front().data(), referred.front());
            held.PopFront();
            expected.pop_front();
            referred.pop_front();
        };
        // Twice, so that the second round runs on the chunks the first gave back.
        std::uint32_t pushed = 0;
        for (std::size_t round = 0; round < 2; ++round) {
            for (std::size_t n = 0; n < c.sizes.size(); ++n) {
                expected.push_back(Record(c.sizes[n], static_cast<std::uint8_t>(n + round)));
                referred.push_back(c.referEvery > 0 && n % c.referEvery == 0);
                if (referred.back()) {
                    held.Refer(expected.back(), {pushed++});
                } else {
                    held.Push(expected.back(), {pushed++});
                }
                if ((n + 1) % c.takeEvery == 0) takeOne();
            }
            while (!expected.empty()) takeOne();
            EXPECT_TRUE(held.Empty());
        }
    }
}

}  // namespace
}  // namespace ttx::tool
