// The ring arithmetic: the wrap rule, the used bytes and the fit test.
#include "intake/ring_record.h"

#include <gtest/gtest.h>

namespace ttx {
namespace {

constexpr std::int32_t ringSize = 100000;
constexpr std::int32_t maxRecord = 10000;

TEST(RingRecordTest, WrapsWhenTheLargestRecordWouldNoLongerFit) {
    struct Case {
        std::int32_t offset, length, next;
    };
    const Case cases[] = {
        {0, 1000, 1005},
        {88990, 1000, 89995},  // 89995 + 5 + 10000 = 100000: still fits
        {88991, 1000, 0},      // ends at 89996: the next record goes to the start
        {89995, 10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(NextRecordOffset(c.offset, c.length, maxRecord, ringSize), c.next);
    }
}

TEST(RingRecordTest, CountsTheSkippedTailAsUsedWhenTheReaderIsALapBehind) {
    EXPECT_EQ(UsedBytes(0, 0, ringSize), 0);
    EXPECT_EQ(UsedBytes(1000, 5000, ringSize), 4000);
    EXPECT_EQ(UsedBytes(85000, 1000, ringSize), 16000);
}

TEST(RingRecordTest, RefusesARecordThatWouldOverwriteOrMeetTheReader) {
    struct Case {
        std::int32_t write, read, length;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, 10000, true},          // empty ring
        {50000, 1000, 10000, true},   // writer ahead: room up to the end
        {1000, 12004, 11000, false},  // would overwrite the reader's record
        {1000, 12005, 11000, false},  // would end exactly on the reader: reads as empty
        {1000, 12006, 11000, true},  {89000, 0, 1000, false},  // wrap onto a reader at the start
        {89000, 10, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.write << " " << c.read << " " << c.length);
        EXPECT_EQ(RecordFits(c.write, c.read, c.length, 11000, ringSize), c.fits);
    }
}

TEST(RingRecordTest, HeaderKeepsTagAndUnalignedLength) {
    std::uint8_t bytes[8] = {};
    RingRecord::WriteHeader(bytes + 1, 0x7E, 10000);
    EXPECT_EQ(RingRecord::ReadTag(bytes + 1), 0x7E);
    EXPECT_EQ(RingRecord::ReadLength(bytes + 1), 10000);
}

}  // namespace
}  // namespace ttx
