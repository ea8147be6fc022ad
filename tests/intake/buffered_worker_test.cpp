// The buffered worker: what PushRecord stores, drops and counts, what reaches
// ProcessRecord, and stopping and restarting.
#include "intake/buffered_worker.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <thread>

#include "intake/ring_record.h"
#include "tests/intake/probe_worker.h"

namespace ttx {
namespace {

using test::ProbeWorker;

constexpr std::int32_t ringSize = 100000;
constexpr std::int32_t maxRecord = 10000;

std::vector<std::uint8_t> Payload(std::size_t length, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

bool Push(ProbeWorker& worker, const std::vector<std::uint8_t>& payload, std::uint8_t tag = 0) {
    return worker.PushRecord(payload.data(), static_cast<std::int32_t>(payload.size()), tag);
}

// Holds the worker inside the first record, so that the reader stands right
// after it, then fills the ring with records of `length` bytes until the
// writer has wrapped to the ring's start. Returns the records pushed.
std::size_t HoldAndFillToWrap(ProbeWorker& worker, std::int32_t firstLength, std::int32_t length) {
    worker.Hold();
    EXPECT_TRUE(Push(worker, Payload(static_cast<std::size_t>(firstLength), 1)));
    worker.WaitForRecords(1);
    std::size_t pushed = 1;
    std::int32_t write = NextRecordOffset(0, firstLength, maxRecord, ringSize);
    while (write != 0) {
        EXPECT_TRUE(Push(worker, Payload(static_cast<std::size_t>(length), 2)));
        write = NextRecordOffset(write, length, maxRecord, ringSize);
        ++pushed;
    }
    return pushed;
}

TEST(BufferedWorkerTest, StoresNothingWithoutARunningWorker) {
    ProbeWorker worker;
    const auto payload = Payload(100, 0);
    EXPECT_TRUE(Push(worker, payload));
    EXPECT_EQ(worker.FillPercent(), 0);

    worker.StartWorker(ringSize, maxRecord);
    worker.StopWorker();
    worker.StopWorker();  // a second stop does nothing
    EXPECT_TRUE(Push(worker, payload));
    EXPECT_EQ(worker.FillPercent(), 0);
    EXPECT_EQ(worker.DroppedCount(), 0);
    EXPECT_TRUE(worker.Records().empty());
}

TEST(BufferedWorkerTest, PassesRecordsOnUnchangedAndRefusesBadLengths) {
    ProbeWorker worker;
    worker.StartWorker(ringSize, maxRecord);
    const auto largest = Payload(10000, 3);
    const auto tooLong = Payload(10001, 4);
    const auto small = Payload(1, 5);

    EXPECT_TRUE(Push(worker, largest, 0x42));
    EXPECT_TRUE(Push(worker, tooLong));
    EXPECT_TRUE(worker.PushRecord(small.data(), 0, 0));
    EXPECT_TRUE(worker.PushRecord(small.data(), -1, 0));
    EXPECT_TRUE(Push(worker, small, 0x07));
    worker.WaitForRecords(2);
    worker.StopWorker();

    const auto records = worker.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].payload, largest);
    EXPECT_EQ(records[0].tag, 0x42);
    EXPECT_EQ(records[1].payload, small);
    EXPECT_EQ(records[1].tag, 0x07);
    EXPECT_EQ(worker.DroppedCount(), 1);  // only the record above 10000 bytes
}

TEST(BufferedWorkerTest, DropsAboveNinetySevenPercent) {
    ProbeWorker worker;
    worker.StartWorker(ringSize, maxRecord);
    // Reader held after a 3000-byte record at offset 3005; once the writer has
    // wrapped, one more 1000-byte record brings the fill to 98000 bytes.
    const std::size_t pushed = HoldAndFillToWrap(worker, 3000, 1000);
    EXPECT_EQ(worker.FillPercent(), 96);
    EXPECT_TRUE(Push(worker, Payload(1000, 6)));
    EXPECT_EQ(worker.FillPercent(), 98);
    EXPECT_FALSE(Push(worker, Payload(1000, 7)));
    EXPECT_EQ(worker.DroppedCount(), 1);

    worker.Release();
    worker.WaitForRecords(pushed + 1);
    EXPECT_EQ(worker.FillPercent(), 0);
}

TEST(BufferedWorkerTest, RefusesARecordThatDoesNotFitBelowTheThreshold) {
    ProbeWorker worker;
    worker.StartWorker(ringSize, maxRecord);
    // Reader held at offset 9505; the wrapped writer at 0 has room for 9499
    // payload bytes, while the fill is only 90 percent.
    const std::size_t pushed = HoldAndFillToWrap(worker, 9500, 1000);
    EXPECT_EQ(worker.FillPercent(), 90);
    EXPECT_FALSE(Push(worker, Payload(9500, 8)));
    EXPECT_EQ(worker.DroppedCount(), 1);
    const auto fits = Payload(9499, 9);
    EXPECT_TRUE(Push(worker, fits));

    worker.Release();
    worker.WaitForRecords(pushed + 1);
    const auto records = worker.Records();
    ASSERT_EQ(records.size(), pushed + 1);
    EXPECT_EQ(records.back().payload, fits);
}

TEST(BufferedWorkerTest, StopDiscardsWaitingRecordsAndRestartBeginsEmpty) {
    ProbeWorker worker;
    worker.StartWorker(ringSize, maxRecord);
    worker.Hold();
    const auto first = Payload(500, 10);
    EXPECT_TRUE(Push(worker, first));
    worker.WaitForRecords(1);
    EXPECT_TRUE(Push(worker, Payload(500, 11)));
    EXPECT_TRUE(Push(worker, Payload(500, 12)));
    EXPECT_TRUE(Push(worker, Payload(10001, 13)));
    EXPECT_EQ(worker.DroppedCount(), 1);

    // The restart stops the held worker first: the record being processed
    // finishes, the two waiting ones are never processed.
    std::thread restart([&] { worker.StartWorker(ringSize, maxRecord); });
    worker.WaitForStopSignal();
    worker.Release();
    restart.join();

    EXPECT_EQ(worker.DroppedCount(), 0);
    EXPECT_EQ(worker.FillPercent(), 0);
    const auto next = Payload(20, 14);
    EXPECT_TRUE(Push(worker, next));
    worker.WaitForRecords(2);
    worker.StopWorker();
    const auto records = worker.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].payload, first);
    EXPECT_EQ(records[1].payload, next);
}

// A fast producer against a slow consumer: every record that PushRecord
// stored reaches ProcessRecord intact and in order, whatever was dropped.
TEST(BufferedWorkerTest, DeliversEveryAcceptedRecordInOrder) {
    constexpr std::int32_t smallRing = 20000;
    constexpr std::int32_t smallMax = 3000;
    ProbeWorker worker;
    worker.StartWorker(smallRing, smallMax);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::int32_t> length(1, smallMax);
    std::vector<std::vector<std::uint8_t>> accepted;
    for (std::uint32_t n = 0; n < 20000; ++n) {
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(length(random)));
        for (std::size_t i = 0; i < payload.size(); ++i) {
            payload[i] = static_cast<std::uint8_t>(n * 31 + i);
        }
        if (Push(worker, payload, static_cast<std::uint8_t>(n))) accepted.push_back(payload);
    }
    worker.WaitForRecords(accepted.size());
    worker.StopWorker();

    const auto records = worker.Records();
    ASSERT_EQ(records.size(), accepted.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i].payload, accepted[i]) << "record " << i;
    }
}

}  // namespace
}  // namespace ttx
