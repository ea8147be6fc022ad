// A channel set up when the worker cannot start, because the ring or the
// record buffer cannot be allocated or the thread cannot be created: the
// filter request still goes out, the worker stays stopped with no ring, data
// is taken in by nothing, and the stop and the next channel work as usual.
// And a worker whose events the system would not create, which stays stopped
// rather than spinning in a wait that fails and hanging its stop.
#include <gtest/gtest.h>

#include <atomic>

#include "host/module_context.h"
#include "host/module_exports.h"
#include "intake/buffered_worker.h"
#include "platform/event.h"
#include "platform/module.h"
#include "platform/thread.h"
#include "tests/faults/fault_host.h"

namespace ttx::test {
namespace {

struct StartFault {
    const char* name;
    platform::AllocationFailureHook allocation;
    platform::ThreadStartFailureHook threadStart;
};

// The stream filter client asks for a ring of 100000 bytes and a record
// buffer of 10000.
const StartFault startFaults[] = {
    {"ring", [](std::size_t bytes) { return bytes == 100000; }, nullptr},
    {"record buffer", [](std::size_t bytes) { return bytes == 10000; }, nullptr},
    {"thread", nullptr, [] { return true; }},
};

// A record of 10000 bytes, the largest taken: stored, it would fill a tenth
// of the ring.
std::vector<std::uint8_t> LargestRecord() {
    std::vector<std::uint8_t> record(10000, 0xFF);
    record[0] = 0x00;
    record[1] = 0x00;
    record[2] = 0x01;
    record[3] = 0xBD;
    return record;
}

TEST(WorkerStartFailureTest, LeavesTheWorkerStoppedAndTheModuleUsable) {
    for (const StartFault& fault : startFaults) {
        SCOPED_TRACE(fault.name);
        FaultHost host;
        platform::SetAllocationFailureHook(fault.allocation);
        platform::SetThreadStartFailureHook(fault.threadStart);
        host.SetChannel(0x300);
        platform::SetAllocationFailureHook(nullptr);
        platform::SetThreadStartFailureHook(nullptr);

        EXPECT_EQ(host.Opens(), 1);
        EXPECT_TRUE(host.FilterActive());
        host.Deliver({LargestRecord()});
        host.Deliver(PagePes(0x301, "LOST"));
        EXPECT_EQ(Parser().FillPercent(), 0);
        EXPECT_EQ(Parser().DroppedCount(), 0);
        EXPECT_FALSE(StoredRow1(301));

        EXPECT_TRUE(Module_Stop());
        EXPECT_EQ(host.Closes(), 1);
        EXPECT_FALSE(host.FilterActive());

        host.SetChannel(0x300);
        host.Deliver(PagePes(0x301, "AFTER"));
        EXPECT_EQ(host.NextNotice(), (PageNotice{30100, 1}));
        EXPECT_EQ(StoredRow1(301), "AFTER");
    }
}

// Counts the records that reach it.
class CountingWorker : public BufferedWorker {
  public:
    CountingWorker() : BufferedWorker("counting", 0) {}
    void ProcessRecord(std::uint8_t*, std::int32_t, std::uint8_t) override { ++records; }
    std::atomic<int> records{0};
};

// Which creation the hook refuses: the worker makes its data event first,
// then its stop event.
std::atomic<int> eventsToCreate{0};
bool RefuseTheCountedEvent() { return eventsToCreate-- == 0; }

TEST(WorkerStartFailureTest, AWorkerWithoutItsEventsStaysStopped) {
    struct Case {
        const char* name;
        int createdBefore;  // events created before the refused one
    };
    const Case cases[] = {{"data event", 0}, {"stop event", 1}};
    const std::vector<std::uint8_t> record = LargestRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eventsToCreate = c.createdBefore;
        platform::SetEventCreationFailureHook(&RefuseTheCountedEvent);
        CountingWorker worker;
        platform::SetEventCreationFailureHook(nullptr);

        EXPECT_TRUE(worker.StartWorker(100000, 10000));
        EXPECT_TRUE(worker.PushRecord(record.data(), static_cast<std::int32_t>(record.size()), 0));
        EXPECT_EQ(worker.FillPercent(), 0);
        EXPECT_EQ(worker.DroppedCount(), 0);
        // Returns at once: no worker runs to be waited for.
        worker.StopWorker();
        EXPECT_EQ(worker.records.load(), 0);
    }
}

}  // namespace
}  // namespace ttx::test
