// Unloading the DLL, as a host does when it closes or replaces a module, and
// ending the process with the module in use: nothing hangs or crashes, the
// process ends with its own exit code, a stopped module goes away with
// FreeLibrary, and the tables it handed out stay readable.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tests/host/contract_fixture.h"
#include "tests/wine_host/child_process.h"

namespace ttx::test {
namespace {

bool IsLoaded(const std::string& path) {
    HMODULE module = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path.c_str(),
                              &module) != FALSE;
}

TEST(ModuleUnloadTest, LoadUseStopAndUnloadTwentyTimes) {
    constexpr int receptions = 2;
    const Watchdog watchdog(CurrentTestName(), testTimeLimit);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::string path;
        {
            HostSession session;
            path = session.module.Path();
            ASSERT_TRUE(session.Handshake());
            session.EnableNotifications();
            session.host.Broadcast({{servicePid, ServiceStream(receptions)}});
            session.SetChannel({.pid = servicePid});
            session.WaitForDrain();
            EXPECT_EQ(session.host.Subtitles().size(), static_cast<std::size_t>(receptions));
            EXPECT_TRUE(session.GetPage(100, 0).found);
            session.Stop();
            EXPECT_FALSE(session.GetPage(100, 0).found);
        }
        // The worker gave its reference to the module back as it ended, so
        // the host's FreeLibrary was the last.
        EXPECT_FALSE(IsLoaded(path));
    }
}

TEST(ModuleUnloadTest, TablesStayReadableAfterUnload) {
    const Watchdog watchdog(CurrentTestName(), testTimeLimit);
    const CharTable* identity = nullptr;
    const CharTable* french = nullptr;
    CharTable frenchBefore{};
    {
        ModuleUnderTest module;
        identity = module.Api().enable(0, HostApplication::notifyMessage, 0);
        french = module.Api().enable(0, HostApplication::notifyMessage, 4);
        frenchBefore = *french;
    }
    for (std::size_t unit = 0; unit < identity->size(); ++unit) {
        EXPECT_EQ((*identity)[unit], unit);
    }
    EXPECT_EQ(*french, frenchBefore);
}

TEST(ModuleUnloadTest, ProcessesEndWithTheirOwnExitCode) {
    struct Case {
        const char* scenario;
        int exitCode;
    };
    const Case cases[] = {
        {"exit-with-worker-running", 23},
        {"free-library-with-worker-running", 24},
        {"exit-from-subtitle-handler", 25},
        {"free-library-then-destroy-window", 26},
    };
    const Watchdog watchdog(CurrentTestName(), 4 * testTimeLimit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        EXPECT_EQ(RunInChild(c.scenario, c.exitCode, testTimeLimit), c.exitCode);
    }
}

}  // namespace
}  // namespace ttx::test
