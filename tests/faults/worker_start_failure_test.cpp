// A channel set up when the worker cannot start, because the ring or the
// record buffer cannot be allocated or the thread cannot be created: the
// filter request still goes out, the worker stays stopped with no ring, data
// is taken in by nothing, and the stop and the next channel work as usual.
#include <gtest/gtest.h>

#include "host/module_context.h"
#include "host/module_exports.h"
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

}  // namespace
}  // namespace ttx::test
