// The child scenarios: processes that end, or unload the module, while its
// worker runs. Each session is left undestroyed on purpose: the process ends
// with it in use, as a host that exits without stopping its modules does.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "tests/host/broadcast_streams.h"
#include "tests/host/host_session.h"
#include "tests/support/process_end.h"
#include "tests/support/watchdog.h"
#include "tests/wine_host/child_process.h"

namespace ttx::test {
namespace {

constexpr int receptions = 3;
constexpr std::chrono::seconds childTimeLimit{30};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "child: %s\n", what);
    std::fflush(stderr);
    EndProcessNow(childFailedExitCode);
}

// A session after the handshake, with the generated service on air.
HostSession& NewSession() {
    auto* session = new HostSession();
    if (!session->Handshake()) Fail("the handshake was refused");
    session->EnableNotifications();
    session->host.Broadcast({{servicePid, ServiceStream(receptions)}});
    return *session;
}

// The process exits through the C runtime's exit with the worker idle after
// the stream, so the DLL's detach runs while the worker thread still exists.
[[noreturn]] void ExitWithWorkerRunning(int exitCode) {
    HostSession& session = NewSession();
    session.SetChannel({.pid = servicePid});
    session.WaitForDrain();
    std::exit(exitCode);
}

// FreeLibrary while the channel runs: the worker keeps the module mapped, so
// it goes on decoding everything that the host delivers afterwards.
[[noreturn]] void FreeLibraryWithWorkerRunning(int exitCode) {
    HostSession& session = NewSession();
    session.host.HoldFeed();
    session.SetChannel({.pid = servicePid});
    session.module.Unload();
    session.host.ReleaseFeed();
    session.WaitForDrain();
    if (session.host.Subtitles().size() != receptions) Fail("subtitles went missing");
    std::exit(exitCode);
}

// FreeLibrary without Module_Stop: the worker keeps the module mapped and
// its messages keep coming, until the host destroys its window; then the
// worker's sends and posts find no window, and the process exits with the
// worker still running.
[[noreturn]] void FreeLibraryThenDestroyWindow(int exitCode) {
    HostSession& session = NewSession();
    session.host.HoldFeed();
    session.SetChannel({.pid = servicePid});
    session.module.Unload();
    session.host.ReleaseFeed();
    session.WaitForSubtitles(1);
    DestroyWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(session.window.Handle())));
    // What the feed delivers from now on is decoded for a window that is gone.
    session.host.StopFeed();
    std::exit(exitCode);
}

// The process exits from the host's handler of MSG_SUBTITLE_TEXT, while the
// worker waits inside its send.
[[noreturn]] void ExitFromSubtitleHandler(int exitCode) {
    HostSession& session = NewSession();
    session.host.OnSubtitle([exitCode](const SubtitleText*) { std::exit(exitCode); });
    session.SetChannel({.pid = servicePid});
    session.WaitUntil([] { return false; });
    Fail("the wait ended");
}

}  // namespace

void RunChildScenario(const std::string& scenario, int exitCode) {
    const std::map<std::string, void (*)(int)> scenarios = {
        {"exit-with-worker-running", &ExitWithWorkerRunning},
        {"free-library-with-worker-running", &FreeLibraryWithWorkerRunning},
        {"exit-from-subtitle-handler", &ExitFromSubtitleHandler},
        {"free-library-then-destroy-window", &FreeLibraryThenDestroyWindow},
    };
    const auto found = scenarios.find(scenario);
    if (found == scenarios.end()) Fail("unknown scenario");
    // Never disarmed: the scenario ends the process.
    new Watchdog("child " + scenario, childTimeLimit);
    found->second(exitCode);
    Fail("the scenario returned");
}

}  // namespace ttx::test
