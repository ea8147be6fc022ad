// A process that ends while the module's worker still runs, after its main
// thread has sent requests to the host window: in the POSIX build the
// module's parser is destroyed at exit, after the main thread's message
// queue and the events' shared condition variable would otherwise be gone.
// The child process must end with its own exit code, neither hanging in the
// worker's wait nor touching freed memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/faults/fault_host.h"

namespace ttx::test {
namespace {

[[noreturn]] void ExitWithTheWorkerWaiting() {
    // A watchdog: a hang at exit ends the child with code 3 instead of
    // holding the test until its time-out.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        std::_Exit(3);
    }).detach();
    // A host that ends without stopping the module or closing its windows.
    static FaultHost* host = new FaultHost;
    host->SetChannel(0x300);
    host->Deliver(PagePes(0x301, "LAST"));
    host->NextNotice();  // the worker has decoded the page and waits for more
    std::exit(0);
}

TEST(ProcessExitTest, EndsWhileTheWorkerWaitsForData) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithTheWorkerWaiting(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ttx::test
