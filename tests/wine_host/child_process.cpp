// Starting the test program again as a child process and waiting for it.
#include "tests/wine_host/child_process.h"

#include <windows.h>

#include <stdexcept>

#include "tests/support/process_end.h"

namespace ttx::test {

std::optional<int> RunInChild(const std::string& scenario, int exitCode,
                              std::chrono::seconds limit) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string commandLine = "\"" + std::string(program) + "\" " + childOption + " " + scenario +
                              " " + std::to_string(exitCode);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The child writes to the parent's output, so that its messages show.
    if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        throw std::runtime_error("cannot start " + commandLine);
    }
    CloseHandle(process.hThread);
    std::optional<int> result;
    const auto milliseconds = static_cast<DWORD>(limit.count() * 1000);
    if (WaitForSingleObject(process.hProcess, milliseconds) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result = static_cast<int>(code);
    } else {
        // A child stuck in its exit would outlive the test run otherwise.
        TerminateProcess(process.hProcess, static_cast<UINT>(hangExitCode));
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace ttx::test
