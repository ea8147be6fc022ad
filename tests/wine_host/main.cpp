// The Windows host program. Started with childOption it runs one scenario
// that ends its own process (child_process.h); otherwise every test. A crash
// anywhere, in the module's worker too, ends the process with crashExitCode
// at once, so that Wine's debugger never waits for somebody to answer it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/process_end.h"
#include "tests/wine_host/child_process.h"

namespace {

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* exception) {
    std::fprintf(stderr, "unhandled exception 0x%08lx at %p; ending the process\n",
                 exception->ExceptionRecord->ExceptionCode,
                 exception->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    ttx::test::EndProcessNow(ttx::test::crashExitCode);
}

}  // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnCrash);
    if (argc == 4 && std::string(argv[1]) == ttx::test::childOption) {
        ttx::test::RunChildScenario(argv[2], std::atoi(argv[3]));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
